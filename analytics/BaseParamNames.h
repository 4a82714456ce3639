/*
 * Supplies the keys under which values are attached to analytics events. Five are static strings
 * whose addresses the matching .cpp hands to NameTableReset; the others are functions that return
 * fixed text. FirebaseTrackingBase reads the static ones while it builds an event, so it picks up
 * whatever they hold at that moment. The game's own parameter table derives from this class and
 * exposes the same names.
 */
#pragma once
// The framework's general analytics parameter names (wire format: never change a value).
// Upper-case members are static fields restored for every run; the rest are read-only
// properties, each its name without "Parameter" in snake case. Never instantiated.
#include <string>
#include <string_view>

class BaseParamNames {
  public:
    // Deleting this also rules out objects of a derived table, so the names are reached through
    // the class alone.
    BaseParamNames() = delete;

    // Being inline, each of these strings is one object shared by all source files that include
    // the header, so a reassignment is seen everywhere and the address registered for the reset is
    // that same object. A new static string also needs an entry in the .cpp list, or a changed
    // value would carry over into the next run.
    static inline std::string ID = "id";
    // ButtonClick sends this key together with NAME, for the button's category and its name.
    static inline std::string CATEGORY = "category";
    static inline std::string NAME = "name";
    static inline std::string SOURCE_ID = "source_id";
    static inline std::string RESULT = "result";

    // The views returned from here on point at string literals, which live as long as the program,
    // so a caller may keep one without copying it.
    static std::string_view ParameterCampaign() { return "campaign"; }
    // BrenmoorParamNames::ITEM_NAME spells the same wire string separately, as do its
    // ITEM_CATEGORY, SOURCE and VALUE for their counterparts here.
    static std::string_view ParameterItemName() { return "item_name"; }
    static std::string_view ParameterItemLocationId() { return "item_location_id"; }
    static std::string_view ParameterItemId() { return "item_id"; }
    static std::string_view ParameterItemCategory() { return "item_category"; }
    static std::string_view ParameterItemBrand() { return "item_brand"; }
    static std::string_view ParameterIndex() { return "index"; }
    static std::string_view ParameterGroupId() { return "group_id"; }
    static std::string_view ParameterFlightNumber() { return "flight_number"; }
    static std::string_view ParameterEndDate() { return "end_date"; }
    static std::string_view ParameterDestination() { return "destination"; }
    static std::string_view ParameterCurrency() { return "currency"; }
    static std::string_view ParameterCreativeSlot() { return "creative_slot"; }
    static std::string_view ParameterCreativeName() { return "creative_name"; }
    // The digit stays attached to the letters: the key is "cp1", with no underscore.
    static std::string_view ParameterCP1() { return "cp1"; }
    static std::string_view ParameterCoupon() { return "coupon"; }
    static std::string_view ParameterContentType() { return "content_type"; }
    static std::string_view ParameterContent() { return "content"; }
    static std::string_view ParameterCheckoutOption() { return "checkout_option"; }
    static std::string_view ParameterCheckoutStep() { return "checkout_step"; }
    static std::string_view ParameterItemList() { return "item_list"; }
    static std::string_view ParameterItemVariant() { return "item_variant"; }
    static std::string_view ParameterLevel() { return "level"; }
    static std::string_view ParameterLocation() { return "location"; }
    static std::string_view ParameterLevelName() { return "level_name"; }
    static std::string_view ParameterVirtualCurrencyName() { return "virtual_currency_name"; }
    static std::string_view ParameterValue() { return "value"; }
    static std::string_view ParameterTravelClass() { return "travel_class"; }
    static std::string_view ParameterTransactionId() { return "transaction_id"; }
    static std::string_view ParameterTerm() { return "term"; }
    static std::string_view ParameterTax() { return "tax"; }
    static std::string_view ParameterStartDate() { return "start_date"; }
    static std::string_view ParameterSource() { return "source"; }
    static std::string_view ParameterCharacter() { return "character"; }
    static std::string_view ParameterSignUpMethod() { return "sign_up_method"; }
    static std::string_view ParameterSearchTerm() { return "search_term"; }
    static std::string_view ParameterScore() { return "score"; }
    static std::string_view ParameterQuantity() { return "quantity"; }
    static std::string_view ParameterPrice() { return "price"; }
    static std::string_view ParameterOrigin() { return "origin"; }
    static std::string_view ParameterNumberOfRooms() { return "number_of_rooms"; }
    static std::string_view ParameterNumberOfPassengers() { return "number_of_passengers"; }
    static std::string_view ParameterNumberOfNights() { return "number_of_nights"; }
    static std::string_view ParameterMedium() { return "medium"; }
    static std::string_view ParameterShipping() { return "shipping"; }
    static std::string_view ParameterSuccess() { return "success"; }
    static std::string_view ParameterAchievementId() { return "achievement_id"; }
};
