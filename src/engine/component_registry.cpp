#include "engine/component_registry.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {
std::map<std::string, ComponentType>& Types() {
    static std::map<std::string, ComponentType> types;
    return types;
}
}  // namespace

bool ComponentRegistry::Add(ComponentType type) {
    std::string name = type.name;
    return Types().emplace(std::move(name), std::move(type)).second;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, type] : Types()) names.push_back(name);
    return names;
}

GameObject* RefResolver::FindPath(GameObject* root, const std::string& path) {
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

}  // namespace engine
