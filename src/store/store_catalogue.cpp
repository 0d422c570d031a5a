/*
 * Loads the store's items and purchasable products from the project file and checks that their ids
 * are present and unique. A load goes from the parsed file through the field reader into the
 * catalogue, and the checks then run over the filled lists. Errors are collected and bad entries
 * are not removed.
 */
#include "store/store_catalogue.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/field_reader.h"
#include "engine/resources.h"
#include "level/json_file.h"

namespace {

// The section seen by the field reader, which names the record in its messages.
struct Section {
    // A reference, so that reading through this wrapper fills the caller's catalogue directly.
    StoreCatalogue& data;
    template <typename V>
    void Fields(V& v) {
        data.Fields(v);
    }
    const char* typeName() const { return "the store catalogue"; }
};

// Called once for each list, so an item and a product may share an id.
template <typename T>
void CheckIds(const std::vector<T>& entries, const std::string& list,
              engine::ContentErrors& errors) {
    std::set<std::string> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string at = "store." + list + "[" + std::to_string(i) + "].id";
        if (entries[i].id.empty())
            errors.Add(at, "an entry needs an id");
        else if (!seen.insert(entries[i].id).second)
            errors.Add(at, "\"" + entries[i].id + "\" is listed twice");
    }
}

}  // namespace

void ReadStoreCatalogue(const nlohmann::json& section, StoreCatalogue& out,
                        engine::ContentErrors& errors) {
    if (!section.is_object()) {
        errors.Add("store", "expected an object with \"items\" and \"iaps\"");
        // `out` keeps whatever it held before.
        return;
    }
    engine::PendingRefs refs;
    engine::FieldReader reader(section, "store", errors, refs);
    Section view{out};
    reader.Read(view);
    CheckIds(out.items, "items", errors);
    CheckIds(out.iaps, "iaps", errors);
    for (size_t i = 0; i < out.iaps.size(); ++i)
        if (out.iaps[i].sku.empty())
            errors.Add("store.iaps[" + std::to_string(i) + "].sku",
                       "a product needs its id in the phone stores");
}

StoreCatalogue LoadStoreCatalogue(const std::filesystem::path& file,
                                  engine::ContentErrors& errors) {
    StoreCatalogue catalogue;
    auto json = ParseJsonFile(file, errors);
    // A file without a "store" section gives a default catalogue and no error from here.
    if (!json || !json->is_object() || !json->contains("store")) return catalogue;
    ReadStoreCatalogue((*json)["store"], catalogue, errors);
    return catalogue;
}

const StoreCatalogue& ShippedStoreCatalogue() {
    // Loaded on the first call and then shared by all callers; later changes to the file are not
    // picked up while the program runs.
    static const StoreCatalogue catalogue = [] {
        engine::ContentErrors ignored;  // the project file reports its own problems
        return LoadStoreCatalogue(engine::Resources::Path("project.json"), ignored);
    }();
    return catalogue;
}
