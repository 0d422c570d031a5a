// The store in a running scene: goods bought for seeds, the offers' buttons and prices,
// money purchases answered by the purchase service, and the catalogue's own checks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "progression/item_counter.h"
#include "progression/item_mask.h"
#include "store/store_catalogue.h"
#include "store_fixture.h"

namespace {

using store_test::StoreFixture;

// Follows purchases through the store: a click on an offer or a direct call changes the live
// profile, counters and buttons redraw, and the device copy is written a frame later. Goods for
// seeds are settled within the click. Money goods wait for the scripted service, which the test
// answers by hand with AnswerInitialize and AnswerBuy, so the states in between can be checked; a
// money purchase is refused until the first of these has come. The catalogue's rules and the
// offers in a scene are tested by reading wrong content and looking for its path in the error
// report.
TEST_F(StoreFixture, BuyingForSeedsTakesThePriceOnceAndWritesTheProfileAFrameLater) {
    Start(50);
    EXPECT_EQ(TextOf("Canvas/Map/Offer/Price"), "40");
    EXPECT_EQ(TextOf("Canvas/Map/Spoons"), "0");
    // 50 - 40 leaves 10 seeds, and goodCount gives the 3 spoons. No frame is stepped before the
    // checks, so the purchase must be complete in memory when Click returns.
    Click("Canvas/Map/Offer/Buy");
    EXPECT_EQ(profile()["seed"], 10);
    EXPECT_EQ(profile()["spoon"], 3);
    EXPECT_EQ(TextOf("Canvas/Map/Spoons"), "3") << "counters redraw at once";
    EXPECT_EQ(Sounds("Buy"), 1);
    EXPECT_EQ(Stored("spoon"), 0) << "the write waits for the next frame";
    driver.Step();
    EXPECT_EQ(Stored("spoon"), 3);
    EXPECT_EQ(Stored("seed"), 10);
    EXPECT_EQ(ui().GetCurrentPage(), "LevelList");

    // The second purchase is refused: 10 seeds are not enough.
    Click("Canvas/Map/Offer/Buy");
    EXPECT_EQ(profile()["seed"], 10);
    EXPECT_EQ(profile()["spoon"], 3);
    // A refusal for lack of seeds also leads to the store page, although the first purchase left
    // the map open.
    EXPECT_EQ(ui().GetCurrentPage(), "Store");
}

TEST_F(StoreFixture, TooFewSeedsOpenTheStoreWhereTheOfferSaysWhyInsteadOfItsButton) {
    // 30 seeds against a price of 40. The offer on the map keeps its button; pressing it spends
    // nothing and opens the store.
    Start(30);
    EXPECT_TRUE(Active("Canvas/Map/Offer/Buy")) << "away from the store the offer stays";
    Click("Canvas/Map/Offer/Buy");
    EXPECT_EQ(ui().GetCurrentPage(), "Store");
    EXPECT_EQ(profile()["seed"], 30);
    EXPECT_EQ(profile()["spoon"], 0);
    EXPECT_EQ(Sounds("Buy"), 0);
    // The offer on the store page needs this frame to compare 30 with 40 and put the note in the
    // button's place.
    driver.Step();
    EXPECT_FALSE(Active("Canvas/Store/Offer/Buy"));
    EXPECT_TRUE(Active("Canvas/Store/Offer/Lacking"));

    // Seeds from anywhere (here the debug action's purchase for nothing) bring it back.
    store().Purchase(0, "seed", 100);
    // 30 + 100 = 130 covers the price of 40. No frame is stepped, so the purchase itself must make
    // the offers on screen look again.
    EXPECT_TRUE(Active("Canvas/Store/Offer/Buy"));
    EXPECT_FALSE(Active("Canvas/Store/Offer/Lacking"));
    EXPECT_EQ(profile()["seed"], 130);
}

TEST_F(StoreFixture, MoneyOffersShowTheServicesPriceOnceItHasAnswered) {
    // Only the medium pack gets a price from the service. seeds_small has none, so the last check
    // shows the price the store falls back on.
    purchases.prices = {{"seeds_medium", "4,99 €"}};
    Start(0);
    // One request for three packs, although the scene offers only the medium one. The size is
    // asserted first, as the next check reads element 0.
    ASSERT_EQ(purchases.initializeCalls.size(), 1u);
    EXPECT_EQ(purchases.initializeCalls[0],
              (std::vector<std::string>{"seeds_small", "seeds_medium", "seeds_large"}));
    ShowPage("Store");
    EXPECT_EQ(TextOf("Canvas/Store/Pack/Price"), "N/A");
    EXPECT_FALSE(store().IsInitialized());

    ASSERT_TRUE(purchases.AnswerInitialize());
    EXPECT_TRUE(store().IsInitialized());
    EXPECT_EQ(TextOf("Canvas/Store/Pack/Price"), "4,99 €") << "the offer on screen redraws";
    EXPECT_EQ(store().marketItemPrices.at("seeds_small"), "$0.99");
}

TEST_F(StoreFixture, APaymentGrantsItsGoodsOnlyWhenTheServiceConfirmsIt) {
    Start(0);
    purchases.AnswerInitialize();
    ShowPage("Store");

    Click("Canvas/Store/Pack/Buy");
    ASSERT_EQ(purchases.buyCalls.size(), 1u);
    EXPECT_EQ(purchases.buyCalls[0].productId, "seeds_medium");
    EXPECT_EQ(profile()["seed"], 0) << "nothing before the answer";
    // Must be in place before AnswerBuy, which passes the failure on to the store.
    purchases.failureReason = "UserCancelled";
    purchases.AnswerBuy(false);
    EXPECT_EQ(profile()["seed"], 0);
    EXPECT_NE(log.find("Purchase failed: UserCancelled"), std::string::npos);
    EXPECT_TRUE(store().iap_rewards.empty()) << "a cancelled purchase leaves nothing waiting";

    // The same pack again: the cancelled attempt must neither block this one nor add its own 550
    // to it.
    Click("Canvas/Store/Pack/Buy");
    purchases.AnswerBuy(true);
    EXPECT_EQ(profile()["seed"], 550);
    EXPECT_EQ(Sounds("Buy"), 1);
    driver.Step();
    EXPECT_EQ(Stored("seed"), 550);
}

TEST_F(StoreFixture, EachConfirmedPaymentGrantsTheGoodsOfItsOwnPurchaseOnce) {
    Start(0);
    purchases.AnswerInitialize();
    // Two purchases started before either is answered.
    store().PurchaseIAP("seeds_small", "seed", 100);
    store().PurchaseIAP("seeds_large", "seed", 1200);
    ASSERT_EQ(purchases.unansweredBuys(), 2u);
    // Answers come in the order of the purchases, so this one goes to the small pack. The 1200
    // that follow show that the cancelled purchase took only its own goods off the waiting list.
    purchases.AnswerBuy(false);  // the small pack is cancelled
    EXPECT_EQ(profile()["seed"], 0);
    purchases.AnswerBuy(true);
    EXPECT_EQ(profile()["seed"], 1200);
    // A confirmation that answers no purchase of this run grants nothing.
    EXPECT_EQ(store().ProcessPurchase({"seeds_large", 0}),
              TamselStoreAssistant::PurchaseProcessingResult::Complete);
    // The call still reports Complete, but with no purchase waiting for it the seeds stay at 1200.
    EXPECT_EQ(profile()["seed"], 1200);

    store().PurchaseIAP("seeds_small", "seed", 100);
    store().PurchaseIAP("seeds_large", "seed", 1200);
    purchases.AnswerBuy(true);
    purchases.AnswerBuy(true);
    // 1200 from before, then 100 and 1200: 2500 in all. Goods granted twice or dropped would give
    // another sum.
    EXPECT_EQ(profile()["seed"], 1200 + 100 + 1200);
}

TEST_F(StoreFixture, AMoneyPurchaseTheServiceCannotTakeIsNeverAskedFor) {
    purchases.unavailable = {"seeds_large"};
    Start(0);
    // The service hasn't answered yet, so even a product that can be sold is refused, with a line
    // in the log.
    store().PurchaseIAP("seeds_small", "seed", 100);
    EXPECT_NE(log.find("BuyProductID FAIL. Not initialized."), std::string::npos);

    // From here on the service is ready, so the next refusals are down to the product: one is
    // marked unavailable, the other has an id the store doesn't know.
    purchases.AnswerInitialize();
    store().PurchaseIAP("seeds_large", "seed", 1200);
    EXPECT_NE(log.find("either is not found or is not available"), std::string::npos);
    store().PurchaseIAP("no_such_pack", "seed", 5000);
    EXPECT_TRUE(purchases.buyCalls.empty());
    // A reward left behind by a refusal could be granted by a later confirmation, so the waiting
    // list has to be empty too.
    EXPECT_TRUE(store().iap_rewards.empty());
    EXPECT_EQ(profile()["seed"], 0);
}

TEST_F(StoreFixture, TheCatalogueNamesItsGoodsAndTheirPhrases) {
    Start(0);
    ASSERT_TRUE(store().GetItemByID("finger"));
    EXPECT_EQ(store().GetItemByID("finger")->name, "Magic Finger");
    EXPECT_EQ(store().GetItemByID("nothing"), nullptr);
    ASSERT_TRUE(store().GetIAPByID("seeds_small"));
    EXPECT_FALSE(store().GetIAPByID("seeds_small")->sku.empty());
    auto keys = store().RequriedLocalizationKeys();
    // Two keys for each item, description before name. The size is asserted first, since the
    // checks below read the first pair by index.
    ASSERT_EQ(keys.size(), 2 * store().items.size());
    EXPECT_EQ(keys[0], "item_" + store().items[0].id + "_description");
    EXPECT_EQ(keys[1], "item_" + store().items[0].id + "_name");
}

TEST(StoreCatalogue, ReportsEntriesThatCannotBeSold) {
    // where is the path that the report must contain. Its index counts from zero, and for a
    // repeated id it names the second entry, as the first one is still valid.
    struct Case {
        const char* json;
        const char* where;  // "" for a clean catalogue
    };
    const Case cases[] = {
        {R"({"items": [{"id": "life", "name": "Life"}], "iaps": [{"id": "a", "sku": "x.a"}]})", ""},
        {R"({"items": [{"id": "life"}, {"id": "life"}]})", "store.items[1].id"},
        {R"({"items": [{"name": "Nameless"}]})", "store.items[0].id"},
        {R"({"iaps": [{"id": "a"}]})", "store.iaps[0].sku"},
        {R"({"iaps": [{"id": "a", "sku": "x"}, {"id": "a", "sku": "y"}]})", "store.iaps[1].id"},
        {R"({"shelves": []})", "store.shelves"},
        {R"([])", "store"},
    };
    for (const Case& c : cases) {
        // Errors and catalogue are new for each case, so neither a message nor an id can carry
        // over into the next.
        engine::ContentErrors errors("project.json");
        StoreCatalogue catalogue;
        ReadStoreCatalogue(nlohmann::json::parse(c.json), catalogue, errors);
        if (std::string(c.where).empty()) {
            EXPECT_FALSE(errors.hasErrors()) << c.json << ": " << errors.ToString();
        } else {
            EXPECT_NE(errors.ToString().find(c.where), std::string::npos)
                << c.json << ": " << errors.ToString();
        }
    }
}

TEST_F(StoreFixture, AnItemMaskComparesTheCountAsItsOperatorSays) {
    using Op = ItemMask::ComparisonOperator;
    Start(0);
    engine::GameObject* holder = driver.scene().CreateGameObject("Mask");
    // The mask is added to the parent and judged by this child: it switches what lies under its
    // object, so the child's own active flag gives the answer.
    engine::GameObject* child = driver.scene().CreateGameObject("Child");
    child->transform()->SetParent(holder->transform());
    auto* mask = holder->AddComponent<ItemMask>();
    mask->itemID = "life";
    driver.Step();  // the mask joins the refresh list on its first frame
    struct Case {
        Op op;
        int value, lives;
        bool shown;
    };
    // The count stands on the left of the operator: Less with value 1 shows the child at 0 lives
    // and hides it at 1. Each operator gets one count that passes and one that doesn't, and the
    // rows with 3 and 3 tell EqualLess and EqualGreater from the strict forms.
    const Case cases[] = {
        {Op::Less, 1, 0, true},         {Op::Less, 1, 1, false},
        {Op::Greater, 1, 2, true},      {Op::Greater, 1, 1, false},
        {Op::Equal, 3, 3, true},        {Op::Equal, 3, 2, false},
        {Op::EqualLess, 3, 3, true},    {Op::EqualLess, 3, 4, false},
        {Op::EqualGreater, 3, 3, true}, {Op::EqualGreater, 3, 2, false},
    };
    for (const Case& c : cases) {
        mask->mustBe = c.op;
        mask->value = c.value;
        profile()["life"] = c.lives;
        // The fields and the profile are set directly, so the mask has to be told to compare again
        // before the child is read.
        ItemCounter::RefreshAll();
        EXPECT_EQ(child->activeSelf(), c.shown)
            << "operator " << int(c.op) << ", value " << c.value << ", lives " << c.lives;
    }
}

}  // namespace

namespace {

TEST(StoreOffers, AnOfferOfSomethingTheCatalogueLacksIsAContentError) {
    engine::headless::Driver driver{1};
    engine::ContentErrors errors;
    // Both objects hold the same kinds of component. In the second, spon and seeds_tiny are not in
    // the catalogue, -1 is no price and 0 goods are nothing to sell. Errors are expected, so the
    // result of the load isn't asserted.
    driver.LoadSceneText(R"({"objects": [
      {"name": "Good", "components": [
        {"type": "TamselStorePurchaser", "goodId": "spoon", "seedsCount": 40, "goodCount": 3},
        {"type": "TamselStorePurchaserIAP", "sku": "seeds_small", "goodCount": 100}]},
      {"name": "Bad", "components": [
        {"type": "TamselStorePurchaser", "goodId": "spon", "seedsCount": -1, "goodCount": 0},
        {"type": "TamselStorePurchaserIAP", "sku": "seeds_tiny", "goodCount": 100}]}]})",
                         errors);
    const std::string report = errors.ToString();
    for (const char* where :
         {"objects[1].components[0].goodId", "objects[1].components[0].seedsCount",
          "objects[1].components[0].goodCount", "objects[1].components[1].sku"})
        EXPECT_NE(report.find(where), std::string::npos) << where << " in\n" << report;
    // The valid object has index 0, so a mention of it would mean that a correct offer was
    // reported.
    EXPECT_EQ(report.find("objects[0]"), std::string::npos) << report;
}

}  // namespace
