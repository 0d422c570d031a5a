// The project file's tuning values (the "parameters" section of assets/project.json). Any
// text must read into values and content errors without a crash; values that pass the
// checks are the ones the game runs with.
#include <nlohmann/json.hpp>
#include <string>

#include "level/json_file.h"
#include "level/project_parameters.h"
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ContentErrors errors("project.json");
    auto json = ParseJsonText(fuzz::Text(data, size), errors);
    if (!json || !json->is_object() || !json->contains("parameters")) return 0;
    ProjectParametersData parameters;
    ReadProjectParameters((*json)["parameters"], parameters, errors);
    (void)errors.ToString();
    return 0;
}
