// Components known by type name, so templates and scenes authored as JSON can name them.
// A component lists its authored fields once, in a Fields method; the registry uses it to
// read them from JSON, to resolve references to other objects of the same template, and
// the copy constructor to clone a prototype:
//
//     class Wobble : public engine::Component {
//     public:
//         float speed = 1;
//         engine::Ref<engine::GameObject> target;
//         template <typename V> void Fields(V& v) { v("speed", speed); v("target", target); }
//         const char* typeName() const override { return "Wobble"; }
//     };
//     DEWDROP_COMPONENT(Wobble)   // in wobble.cpp
//
// Fields may be numbers, bools, texts, enumerations (with EnumNames), Vector2/3, Color,
// Ref<T> (a path inside the template, see templates.h), lists of these, and plain records
// with a Fields method of their own. A component that must check its values against other
// content (a clip name, a sprite) adds `void CheckFields(ContentErrors&, const std::string&
// where) const`; it runs after the fields are read.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class FieldReader;
class RefResolver;

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    // Reads the authored fields present in `fields`; unknown keys and bad values are
    // reported through the reader.
    std::function<void(Component&, FieldReader&)> read;
    // Resolves references recorded while reading, on a fresh copy.
    std::function<void(Component&, RefResolver&)> resolve;
};

class ComponentRegistry {
  public:
    static bool Add(ComponentType type);
    static const ComponentType* Find(const std::string& name);
    static std::vector<std::string> Names();
};

template <typename T>
ComponentType MakeComponentType(const char* name);

}  // namespace engine

#include "engine/field_reader.h"

namespace engine {
template <typename T>
ComponentType MakeComponentType(const char* name) {
    ComponentType t;
    t.name = name;
    t.create = [] { return std::make_unique<T>(); };
    t.clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    t.read = [](Component& c, FieldReader& reader) { reader.Read(static_cast<T&>(c)); };
    t.resolve = [](Component& c, RefResolver& resolver) { resolver.Resolve(static_cast<T&>(c)); };
    return t;
}
}  // namespace engine

#define DEWDROP_COMPONENT_CONCAT2(a, b) a##b
#define DEWDROP_COMPONENT_CONCAT(a, b) DEWDROP_COMPONENT_CONCAT2(a, b)
#define DEWDROP_COMPONENT(Type)                                                     \
    namespace {                                                                     \
    [[maybe_unused]] const bool DEWDROP_COMPONENT_CONCAT(registered_, __LINE__) =   \
        ::engine::ComponentRegistry::Add(::engine::MakeComponentType<Type>(#Type)); \
    }
