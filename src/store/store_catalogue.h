// The store's catalogue as authored in assets/project.json under "store": the goods the
// game knows (for their names and descriptions) and the products sold for real money.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content_error.h"

struct ItemInfo {
    std::string name;  // the display name ("Spoon"); the phrases come from the id
    std::string id;    // the profile item id ("spoon")

    template <typename V>
    void Fields(V& v) {
        v("name", name);
        v("id", id);
    }
};

struct IAP {
    std::string id;   // the product id inside the game and for the purchase service
    std::string sku;  // the product id in the phone stores
    // The price the desktop's local sandbox store asks for it ("$0.99"); the phone stores
    // set their own prices.
    std::string localPrice;

    template <typename V>
    void Fields(V& v) {
        v("id", id);
        v("sku", sku);
        v("localPrice", localPrice);
    }
};

struct StoreCatalogue {
    std::vector<ItemInfo> items;
    std::vector<IAP> iaps;

    template <typename V>
    void Fields(V& v) {
        v("items", items);
        v("iaps", iaps);
    }
};

// Reads the "store" section: every id present and listed once.
void ReadStoreCatalogue(const nlohmann::json& section, StoreCatalogue& out,
                        engine::ContentErrors& errors);
// The catalogue of a project file; empty when the file has no "store" section.
StoreCatalogue LoadStoreCatalogue(const std::filesystem::path& file, engine::ContentErrors& errors);
// The shipped catalogue (assets/project.json), read once: what offers authored on the
// screens are checked against.
const StoreCatalogue& ShippedStoreCatalogue();
