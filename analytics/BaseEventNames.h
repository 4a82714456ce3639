#pragma once
// The framework's general analytics event names. These strings are the wire format: they reach
// the analytics service exactly as written here, so never change a value.
//
// The upper-case members are static fields (reassignable at run time, restored for every run);
// the others are read-only properties. The table is never instantiated.
#include <string>
#include <string_view>

class BaseEventNames {
  public:
    BaseEventNames() = delete;

    static inline std::string ID = "id";
    static inline std::string CATEGORY = "category";
    static inline std::string NAME = "name";

    static std::string_view PostScore() { return "post_score"; }
    static std::string_view Login() { return "login"; }
    static std::string_view LevelUp() { return "level_up"; }
    static std::string_view GenerateLead() { return "generate_lead"; }
    static std::string_view EcommercePurchase() { return "ecommerce_purchase"; }
    static std::string_view PresentOffer() { return "present_offer"; }
    static std::string_view EarnVirtualCurrency() { return "earn_virtual_currency"; }
    static std::string_view CampaignDetails() { return "campaign_details"; }
    static std::string_view BeginCheckout() { return "begin_checkout"; }
    static std::string_view AppOpen() { return "app_open"; }
    static std::string_view AddToWishlist() { return "add_to_wishlist"; }
    static std::string_view AddToCart() { return "add_to_cart"; }
    static std::string_view AddPaymentInfo() { return "add_payment_info"; }
    static std::string_view CheckoutProgress() { return "checkout_progress"; }
    static std::string_view PurchaseRefund() { return "purchase_refund"; }
    static std::string_view JoinGroup() { return "join_group"; }
    static std::string_view Search() { return "search"; }
    static std::string_view RemoveFromCart() { return "remove_from_cart"; }
    static std::string_view LevelStart() { return "level_start"; }
    static std::string_view ViewSearchResults() { return "view_search_results"; }
    static std::string_view ViewItemList() { return "view_item_list"; }
    static std::string_view ViewItem() { return "view_item"; }
    static std::string_view UnlockAchievement() { return "unlock_achievement"; }
    static std::string_view LevelEnd() { return "level_end"; }
    static std::string_view TutorialBegin() { return "tutorial_begin"; }
    static std::string_view SpendVirtualCurrency() { return "spend_virtual_currency"; }
    static std::string_view SignUp() { return "sign_up"; }
    static std::string_view Share() { return "share"; }
    static std::string_view SetCheckoutOption() { return "set_checkout_option"; }
    static std::string_view SelectContent() { return "select_content"; }
    static std::string_view TutorialComplete() { return "tutorial_complete"; }
};
