// The analytics names are a wire format: every value is compared with the list the service
// expects, one table row per name, in declaration order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/BaseEventNames.h"
#include "analytics/BaseParamNames.h"
#include "analytics/BasePropertyNames.h"
#include "analytics/BrenmoorEventName.h"
#include "analytics/BrenmoorParamNames.h"
#include "analytics/SourceLogFacebook.h"
#include "engine/Engine.h"
#include "engine/Fields.h"

namespace {
// One row of a name table. The NAME macro fills it from a single expression, so the label and the
// value read cannot drift apart: NAME(BaseEventNames::LevelUp(), "level_up") gives the label
// "BaseEventNames::LevelUp()", the text that call returns, and the expected text.
struct Name {
    // The macro's # operator turns the source expression into a string literal, so this pointer
    // stays valid for the whole program and needs no owner.
    const char* member;
    // A copy taken when the row is built, so a table is a snapshot: reassigning a name afterwards
    // does not change a row. Converting to std::string also lets one row type hold both static
    // fields and the results of calls.
    std::string actual;
    // Written out as a literal in the table rather than derived from the member, because a value
    // computed from the code under test would change along with it and prove nothing.
    const char* expected;
};
// clang-format off
#define NAME(member, expected) Name{#member, std::string(member), expected}
// clang-format on

void ExpectNames(const std::vector<Name>& table) {
    // An empty table would pass without a single comparison, which is one reason the longer tables
    // have their size checked before they come here.
    for (const auto& n : table) {
        // The comparison is between a std::string and a C string, so it goes by content, not by
        // address. A failure is reported at this line for whichever row caused it, so the streamed
        // label is what identifies the name. EXPECT rather than ASSERT lets the remaining rows
        // run, and one pass lists each wrong name.
        EXPECT_EQ(n.actual, n.expected) << n.member;
    }
}
}  // namespace

// This test and the table tests that follow start no engine run; they read the names as they
// currently stand in the process. That works after the reassigning tests too, because those finish
// by starting a second run, which must have the original values back.
TEST(AnalyticsNames, BaseEventNames) {
    // These three are static string fields, read without parentheses, while the names in the next
    // table are obtained by calling functions. Building the rows inside the test body means they
    // are read after static initialisation has finished.
    ExpectNames({
        NAME(BaseEventNames::ID, "id"),
        NAME(BaseEventNames::CATEGORY, "category"),
        NAME(BaseEventNames::NAME, "name"),
    });
    // Kept in a named vector, unlike the table above, so that its size can be checked before it is
    // passed on.
    const std::vector<Name> properties{
        NAME(BaseEventNames::PostScore(), "post_score"),
        NAME(BaseEventNames::Login(), "login"),
        NAME(BaseEventNames::LevelUp(), "level_up"),
        NAME(BaseEventNames::GenerateLead(), "generate_lead"),
        NAME(BaseEventNames::EcommercePurchase(), "ecommerce_purchase"),
        NAME(BaseEventNames::PresentOffer(), "present_offer"),
        NAME(BaseEventNames::EarnVirtualCurrency(), "earn_virtual_currency"),
        NAME(BaseEventNames::CampaignDetails(), "campaign_details"),
        NAME(BaseEventNames::BeginCheckout(), "begin_checkout"),
        NAME(BaseEventNames::AppOpen(), "app_open"),
        NAME(BaseEventNames::AddToWishlist(), "add_to_wishlist"),
        NAME(BaseEventNames::AddToCart(), "add_to_cart"),
        NAME(BaseEventNames::AddPaymentInfo(), "add_payment_info"),
        NAME(BaseEventNames::CheckoutProgress(), "checkout_progress"),
        NAME(BaseEventNames::PurchaseRefund(), "purchase_refund"),
        NAME(BaseEventNames::JoinGroup(), "join_group"),
        NAME(BaseEventNames::Search(), "search"),
        NAME(BaseEventNames::RemoveFromCart(), "remove_from_cart"),
        NAME(BaseEventNames::LevelStart(), "level_start"),
        NAME(BaseEventNames::ViewSearchResults(), "view_search_results"),
        NAME(BaseEventNames::ViewItemList(), "view_item_list"),
        NAME(BaseEventNames::ViewItem(), "view_item"),
        NAME(BaseEventNames::UnlockAchievement(), "unlock_achievement"),
        NAME(BaseEventNames::LevelEnd(), "level_end"),
        NAME(BaseEventNames::TutorialBegin(), "tutorial_begin"),
        NAME(BaseEventNames::SpendVirtualCurrency(), "spend_virtual_currency"),
        NAME(BaseEventNames::SignUp(), "sign_up"),
        NAME(BaseEventNames::Share(), "share"),
        NAME(BaseEventNames::SetCheckoutOption(), "set_checkout_option"),
        NAME(BaseEventNames::SelectContent(), "select_content"),
        NAME(BaseEventNames::TutorialComplete(), "tutorial_complete"),
    };
    // Counts the rows of this table, so a row deleted by accident is noticed even though the
    // remaining ones still match. Adding or removing a name means changing this number as well.
    // The u suffix keeps the comparison with size() unsigned.
    EXPECT_EQ(properties.size(), 31u);
    ExpectNames(properties);
}

// ID, CATEGORY and NAME hold the same texts as their namesakes in the event table but are
// different objects, so they need rows of their own here.
TEST(AnalyticsNames, BaseParamNames) {
    ExpectNames({
        NAME(BaseParamNames::ID, "id"),
        NAME(BaseParamNames::CATEGORY, "category"),
        NAME(BaseParamNames::NAME, "name"),
        NAME(BaseParamNames::SOURCE_ID, "source_id"),
        NAME(BaseParamNames::RESULT, "result"),
    });
    // The Parameter prefix belongs to the C++ name only and is not part of the value:
    // ParameterCP1() must give "cp1" and ParameterSignUpMethod() "sign_up_method".
    const std::vector<Name> properties{
        NAME(BaseParamNames::ParameterCampaign(), "campaign"),
        NAME(BaseParamNames::ParameterItemName(), "item_name"),
        NAME(BaseParamNames::ParameterItemLocationId(), "item_location_id"),
        NAME(BaseParamNames::ParameterItemId(), "item_id"),
        NAME(BaseParamNames::ParameterItemCategory(), "item_category"),
        NAME(BaseParamNames::ParameterItemBrand(), "item_brand"),
        NAME(BaseParamNames::ParameterIndex(), "index"),
        NAME(BaseParamNames::ParameterGroupId(), "group_id"),
        NAME(BaseParamNames::ParameterFlightNumber(), "flight_number"),
        NAME(BaseParamNames::ParameterEndDate(), "end_date"),
        NAME(BaseParamNames::ParameterDestination(), "destination"),
        NAME(BaseParamNames::ParameterCurrency(), "currency"),
        NAME(BaseParamNames::ParameterCreativeSlot(), "creative_slot"),
        NAME(BaseParamNames::ParameterCreativeName(), "creative_name"),
        NAME(BaseParamNames::ParameterCP1(), "cp1"),
        NAME(BaseParamNames::ParameterCoupon(), "coupon"),
        NAME(BaseParamNames::ParameterContentType(), "content_type"),
        NAME(BaseParamNames::ParameterContent(), "content"),
        NAME(BaseParamNames::ParameterCheckoutOption(), "checkout_option"),
        NAME(BaseParamNames::ParameterCheckoutStep(), "checkout_step"),
        NAME(BaseParamNames::ParameterItemList(), "item_list"),
        NAME(BaseParamNames::ParameterItemVariant(), "item_variant"),
        NAME(BaseParamNames::ParameterLevel(), "level"),
        NAME(BaseParamNames::ParameterLocation(), "location"),
        NAME(BaseParamNames::ParameterLevelName(), "level_name"),
        NAME(BaseParamNames::ParameterVirtualCurrencyName(), "virtual_currency_name"),
        NAME(BaseParamNames::ParameterValue(), "value"),
        NAME(BaseParamNames::ParameterTravelClass(), "travel_class"),
        NAME(BaseParamNames::ParameterTransactionId(), "transaction_id"),
        NAME(BaseParamNames::ParameterTerm(), "term"),
        NAME(BaseParamNames::ParameterTax(), "tax"),
        NAME(BaseParamNames::ParameterStartDate(), "start_date"),
        NAME(BaseParamNames::ParameterSource(), "source"),
        NAME(BaseParamNames::ParameterCharacter(), "character"),
        NAME(BaseParamNames::ParameterSignUpMethod(), "sign_up_method"),
        NAME(BaseParamNames::ParameterSearchTerm(), "search_term"),
        NAME(BaseParamNames::ParameterScore(), "score"),
        NAME(BaseParamNames::ParameterQuantity(), "quantity"),
        NAME(BaseParamNames::ParameterPrice(), "price"),
        NAME(BaseParamNames::ParameterOrigin(), "origin"),
        NAME(BaseParamNames::ParameterNumberOfRooms(), "number_of_rooms"),
        NAME(BaseParamNames::ParameterNumberOfPassengers(), "number_of_passengers"),
        NAME(BaseParamNames::ParameterNumberOfNights(), "number_of_nights"),
        NAME(BaseParamNames::ParameterMedium(), "medium"),
        NAME(BaseParamNames::ParameterShipping(), "shipping"),
        NAME(BaseParamNames::ParameterSuccess(), "success"),
        NAME(BaseParamNames::ParameterAchievementId(), "achievement_id"),
    };
    // Guards the table's length as in the event test: 47 rows, not counting the five fields
    // checked above.
    EXPECT_EQ(properties.size(), 47u);
    ExpectNames(properties);
}

TEST(AnalyticsNames, BasePropertyNames) {
    // Values are compared whole, so the underscore that ends "money_achieve_" and "money_spend_"
    // counts: without it the row fails. The two gem names start with the same texts but are stored
    // as complete values of their own.
    ExpectNames({
        NAME(BasePropertyNames::LEVEL, "level"),
        NAME(BasePropertyNames::SESSION_PLAY, "session_play"),
        NAME(BasePropertyNames::VIRTURAL_MONEY_ACHIEVE, "money_achieve_gem"),
        NAME(BasePropertyNames::VIRTURAL_MONEY_SPEND, "money_spend_gem"),
        NAME(BasePropertyNames::CUSTOM_MONEY_ACHIEVE, "money_achieve_"),
        NAME(BasePropertyNames::CUSTOM_MONEY_SPEND, "money_spend_"),
        NAME(BasePropertyNames::VIP, "vip"),
        NAME(BasePropertyNames::IAP_COUNT, "iap_count"),
        NAME(BasePropertyNames::REVENUE, "revenue"),
        NAME(BasePropertyNames::STAGE_MAX, "stage_max"),
        NAME(BasePropertyNames::STAGE_MAX_NORMAL, "stage_max_normal"),
        NAME(BasePropertyNames::STAGE_LAST, "stage_last"),
        NAME(BasePropertyNames::APPSFLYER_ID, "appsflyer_id"),
        NAME(BasePropertyNames::HERO_ID, "hero_id"),
        NAME(BasePropertyNames::ONLINE_TIME, "online_time"),
        NAME(BasePropertyNames::CREATED_TIMESTAMP, "created_timestamp"),
        NAME(BasePropertyNames::NUMBER_ADS, "number_ads"),
        NAME(BasePropertyNames::INTERSTITIAL_ADS, "interstitial_ads"),
    });
}

TEST(AnalyticsNames, BrenmoorEventName) {
    // The four rows from AdLocSceneLoadData to NoAds are checked for their value only; they do not
    // appear in the reassignment table further down, whereas the other names this class adds do.
    ExpectNames({
        NAME(BrenmoorEventName::TAB_TO_PLAY, "tab_to_play"),
        NAME(BrenmoorEventName::BUTTON_CLICK, "button_click"),
        NAME(BrenmoorEventName::STAGE_START, "stage_start"),
        NAME(BrenmoorEventName::STAGE_END, "stage_end"),
        NAME(BrenmoorEventName::UPDATE_RESOURCE, "update_resouce"),
        NAME(BrenmoorEventName::online_time, "online_time"),
        NAME(BrenmoorEventName::AdLocSceneLoadData, "scene_load_data"),
        NAME(BrenmoorEventName::ShowAdsFailed, "show_ads_failed"),
        NAME(BrenmoorEventName::AdsSkipped, "ads_skipped"),
        NAME(BrenmoorEventName::NoAds, "no_ads"),
        NAME(BrenmoorEventName::ADS_IMPRESSION, "ads_impression"),
        NAME(BrenmoorEventName::SKILL_PICK, "skill_pick"),
        NAME(BrenmoorEventName::ADS_COMPLETE_10, "ads_complete_10"),
        NAME(BrenmoorEventName::ADS_COMPLETE_20, "ads_complete_20"),
        // inherited from the framework's table
        NAME(BrenmoorEventName::CATEGORY, "category"),
        NAME(BrenmoorEventName::LevelUp(), "level_up"),
    });
}

TEST(AnalyticsNames, BrenmoorParamNames) {
    // Of these 26 names, only AD_TYPE and AD_LOCATION also appear in the reassignment table
    // further down.
    ExpectNames({
        NAME(BrenmoorParamNames::AD_TYPE, "ad_type"),
        NAME(BrenmoorParamNames::AD_LOCATION, "ad_location"),
        NAME(BrenmoorParamNames::STAGE, "stage"),
        NAME(BrenmoorParamNames::ATTACK, "attack"),
        NAME(BrenmoorParamNames::HP, "hp"),
        NAME(BrenmoorParamNames::MOVE_SPEED, "move_speed"),
        NAME(BrenmoorParamNames::ATTACK_SPEED, "attack_speed"),
        NAME(BrenmoorParamNames::CRIT_CHANCE, "crit_chance"),
        NAME(BrenmoorParamNames::CRIT_DAMAGE, "crit_damage"),
        NAME(BrenmoorParamNames::ARTIFACT_1, "artifact_1"),
        NAME(BrenmoorParamNames::ARTIFACT_2, "artifact_2"),
        NAME(BrenmoorParamNames::ARTIFACT_3, "artifact_3"),
        NAME(BrenmoorParamNames::ARTIFACT_4, "artifact_4"),
        NAME(BrenmoorParamNames::LEVEL_ARTIFACT_1, "level_artifact_1"),
        NAME(BrenmoorParamNames::LEVEL_ARTIFACT_2, "level_artifact_2"),
        NAME(BrenmoorParamNames::LEVEL_ARTIFACT_3, "level_artifact_3"),
        NAME(BrenmoorParamNames::LEVEL_ARTIFACT_4, "level_artifact_4"),
        NAME(BrenmoorParamNames::WIN, "win"),
        NAME(BrenmoorParamNames::REVIVE, "revive"),
        NAME(BrenmoorParamNames::SKILL, "skill"),
        NAME(BrenmoorParamNames::ITEM_CATEGORY, "item_category"),
        NAME(BrenmoorParamNames::ITEM_NAME, "item_name"),
        NAME(BrenmoorParamNames::SOURCE, "source"),
        NAME(BrenmoorParamNames::VALUE, "value"),
        NAME(BrenmoorParamNames::TYPE, "type"),
        NAME(BrenmoorParamNames::SOURCE_ID, "source_id"),
    });
}

// Compares addresses, not texts, because two separate strings with equal content would pass a
// comparison by value. The next test relies on this sharing when it writes a field through the
// derived class and reads it through the base.
TEST(AnalyticsNames, DerivedTablesShareTheFrameworkFields) {
    EXPECT_EQ(&BrenmoorEventName::CATEGORY, &BaseEventNames::CATEGORY);
    EXPECT_EQ(&BrenmoorParamNames::NAME, &BaseParamNames::NAME);
    // The event table's and the parameter table's fields are separate, equal texts.
    EXPECT_NE(static_cast<const void*>(&BaseEventNames::ID),
              static_cast<const void*>(&BaseParamNames::ID));
}

// Tries one name from each of four tables, to show that a change made during one engine run does
// not leak into the next. The test after this one repeats the idea over a full list.
TEST(AnalyticsNames, ReassignedStaticNamesAreRestoredForTheNextRun) {
    {
        // The inner scope destroys this run before the second one is constructed, so the two never
        // overlap.
        engine::HeadlessRun run;
        // Written through the derived class but checked below through BaseEventNames; both
        // spellings reach the same string object.
        BrenmoorEventName::CATEGORY = "changed";
        BasePropertyNames::NUMBER_ADS = "changed";
        BrenmoorParamNames::AD_TYPE = "changed";
        BrenmoorEventName::UPDATE_RESOURCE = "changed";
    }
    // The checks come after this run has started, so they hold whether the values are put back
    // when the first run ends or when this one begins.
    engine::HeadlessRun run;
    EXPECT_EQ(BaseEventNames::CATEGORY, "category");
    EXPECT_EQ(BasePropertyNames::NUMBER_ADS, "number_ads");
    EXPECT_EQ(BrenmoorParamNames::AD_TYPE, "ad_type");
    EXPECT_EQ(BrenmoorEventName::UPDATE_RESOURCE, "update_resouce");
}

// Every reassignable name, with its wire value: all of them come back for the next run.
TEST(AnalyticsNames, EveryReassignableNameIsRestoredForTheNextRun) {
    // Holds a pointer to the live string, unlike Name, which holds a copy: this test has to write
    // to the field and later read the same object again.
    struct Field {
        std::string* field;
        const char* wire;
    };
    // Taking the address as a plain std::string* compiles only for a modifiable string object, so
    // a name turned into a constant or a function must leave this list. Inherited fields are
    // listed once, under their base class, since the derived spelling is the same object. A new
    // reassignable name has to be added by hand.
    const Field fields[] = {
        {&BaseEventNames::ID, "id"},
        {&BaseEventNames::CATEGORY, "category"},
        {&BaseEventNames::NAME, "name"},
        {&BaseParamNames::ID, "id"},
        {&BaseParamNames::CATEGORY, "category"},
        {&BaseParamNames::NAME, "name"},
        {&BaseParamNames::SOURCE_ID, "source_id"},
        {&BaseParamNames::RESULT, "result"},
        {&BasePropertyNames::LEVEL, "level"},
        {&BasePropertyNames::SESSION_PLAY, "session_play"},
        {&BasePropertyNames::VIRTURAL_MONEY_ACHIEVE, "money_achieve_gem"},
        {&BasePropertyNames::VIRTURAL_MONEY_SPEND, "money_spend_gem"},
        {&BasePropertyNames::CUSTOM_MONEY_ACHIEVE, "money_achieve_"},
        {&BasePropertyNames::CUSTOM_MONEY_SPEND, "money_spend_"},
        {&BasePropertyNames::VIP, "vip"},
        {&BasePropertyNames::IAP_COUNT, "iap_count"},
        {&BasePropertyNames::REVENUE, "revenue"},
        {&BasePropertyNames::STAGE_MAX, "stage_max"},
        {&BasePropertyNames::STAGE_MAX_NORMAL, "stage_max_normal"},
        {&BasePropertyNames::STAGE_LAST, "stage_last"},
        {&BasePropertyNames::APPSFLYER_ID, "appsflyer_id"},
        {&BasePropertyNames::HERO_ID, "hero_id"},
        {&BasePropertyNames::ONLINE_TIME, "online_time"},
        {&BasePropertyNames::CREATED_TIMESTAMP, "created_timestamp"},
        {&BasePropertyNames::NUMBER_ADS, "number_ads"},
        {&BasePropertyNames::INTERSTITIAL_ADS, "interstitial_ads"},
        {&BrenmoorEventName::TAB_TO_PLAY, "tab_to_play"},
        {&BrenmoorEventName::BUTTON_CLICK, "button_click"},
        {&BrenmoorEventName::STAGE_START, "stage_start"},
        {&BrenmoorEventName::STAGE_END, "stage_end"},
        {&BrenmoorEventName::UPDATE_RESOURCE, "update_resouce"},
        {&BrenmoorEventName::online_time, "online_time"},
        {&BrenmoorEventName::ADS_IMPRESSION, "ads_impression"},
        {&BrenmoorEventName::SKILL_PICK, "skill_pick"},
        {&BrenmoorEventName::ADS_COMPLETE_10, "ads_complete_10"},
        {&BrenmoorEventName::ADS_COMPLETE_20, "ads_complete_20"},
        {&BrenmoorParamNames::AD_TYPE, "ad_type"},
        {&BrenmoorParamNames::AD_LOCATION, "ad_location"},
    };
    {
        engine::HeadlessRun run;
        // The const reference protects the row, not the string its pointer leads to, so the write
        // is allowed. No wire value in the list equals "changed", so a field that was not restored
        // cannot pass below.
        for (const Field& f : fields) *f.field = "changed";
    }
    engine::HeadlessRun run;
    // No label is streamed here, so a failure shows the expected text but not the member. Some
    // texts occur twice, such as "id" and "online_time", and then the row has to be worked out
    // from the table.
    for (const Field& f : fields) EXPECT_EQ(*f.field, f.wire);
}

TEST(AnalyticsNames, SourceLogFacebookValues) {
    // Pins the numbers behind the enumerators, so reordering them or inserting one in front fails
    // here even though code using the names would still compile.
    EXPECT_EQ(static_cast<int>(SourceLogFacebook::AppsflyerPostback), 0);
    EXPECT_EQ(static_cast<int>(SourceLogFacebook::FacebookClientSDK), 1);
    // Looks the enum up at run time by its type, which checks the engine's registered description
    // separately from the compiled values above.
    const auto* info = engine::Fields::FindEnum(typeid(SourceLogFacebook));
    // ASSERT ends the test here if the enum is not registered; the next line would otherwise
    // dereference a null pointer.
    ASSERT_NE(info, nullptr);
    // The registered name must lead to the same number as the compiled enumerator, 1, so the two
    // descriptions have to be changed together.
    EXPECT_EQ(info->ValueOf("FacebookClientSDK"), 1);
}
