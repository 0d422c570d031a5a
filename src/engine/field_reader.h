// Reading a component's authored fields from JSON (templates and scenes), and resolving the
// references to other objects of the same template once a copy has been made.
#pragma once

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/content_error.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Names for enumerations read from JSON: specialise with a list of (name, value). Values
// are accepted by name or by number.
template <typename E>
struct EnumNames;  // static constexpr std::pair<const char*, E> items[] = {...};

template <typename E, typename = void>
struct HasEnumNames : std::false_type {};
template <typename E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::items)>> : std::true_type {};

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Paths of references met while reading, keyed "field", "field[i]" or "record.field"; kept
// with the prototype.
using PendingRefs = std::map<std::string, std::string>;

// What a reference read from content must point at, so that a loader can check the path
// against the authored object tree before any copy is made.
struct RefCheck {
    std::string where;     // JSON path of the field
    std::string path;      // as authored
    std::string typeName;  // readable name of the component type wanted ("" for an object)
    // True when a component is of the wanted type; empty when any object will do.
    std::function<bool(const Component&)> accepts;
};

// A readable C++ type name ("Chip", "engine::Animation") for messages.
std::string ReadableTypeName(const std::type_info& type);

// The name a content file is reported under: "assets/templates/chips.json" for files in
// the assets folder, the path as given otherwise.
std::string ContentFileName(const std::filesystem::path& file);

// Content and save files nest a couple of dozen levels deep at most. Deeper nesting is
// refused before it is parsed, so no reader, writer or check that walks a value by
// recursion can run out of stack on a hostile file.
constexpr int kMaxJsonDepth = 128;
// The byte offset of the first "[" or "{" that opens a level deeper than `limit`, or none.
std::optional<size_t> JsonTooDeepAt(std::string_view text, int limit = kMaxJsonDepth);
// "nested deeper than 128 levels"
std::string JsonTooDeepReason(int limit = kMaxJsonDepth);

// Parses content JSON; a syntax error or a nesting deeper than kMaxJsonDepth is reported
// with its line and column.
std::optional<nlohmann::json> ParseContentJson(const std::string& text, ContentErrors& errors);

class FieldReader {
  public:
    FieldReader(const nlohmann::json& fields, std::string where, ContentErrors& errors,
                PendingRefs& refs)
        : fields_(fields), where_(std::move(where)), errors_(errors), refs_(refs) {}

    // Also records what each reference must point at (see RefCheck).
    void SetRefChecks(std::vector<RefCheck>* checks) { checks_ = checks; }

    // Reads the fields, reports keys the component does not have, then lets the component
    // check its values against other content when it has a CheckFields(errors, where).
    template <typename T>
    void Read(T& component) {
        component.Fields(*this);
        if (!fields_.is_object()) return;
        for (auto& [key, value] : fields_.items())
            if (key != "type" && key != "enabled" && !used_.count(key))
                errors_.Add(where_ + "." + key,
                            "unknown field of " + std::string(component.typeName()));
        if constexpr (requires(ContentErrors & e, const std::string& w) {
                          component.CheckFields(e, w);
                      })
            component.CheckFields(errors_, where_);
    }

    template <typename T>
    void operator()(const char* name, T& field) {
        used_.insert(name);
        if (!fields_.is_object() || !fields_.contains(name)) return;
        ReadValue(fields_[name], field, where_ + "." + name, keyPrefix_ + name);
    }

  private:
    void Bad(const std::string& at, const std::string& why) { errors_.Add(at, why); }

    template <typename T>
    void ReadValue(const nlohmann::json& j, T& out, const std::string& at, const std::string& key) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return Bad(at, "expected true or false");
            out = j.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            ReadEnum(j, out, at);
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return Bad(at, "expected a whole number");
            if (!Fits<T>(j))
                return Bad(at, j.dump() + " is outside " +
                                   std::to_string(std::numeric_limits<T>::min()) + " to " +
                                   std::to_string(std::numeric_limits<T>::max()));
            out = j.get<T>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return Bad(at, "expected a number");
            out = j.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Bad(at, "expected a text");
            out = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, Vector2>) {
            if (!IsNumbers(j, 2, 2)) return Bad(at, "expected [x, y]");
            out = {j[0].get<float>(), j[1].get<float>()};
        } else if constexpr (std::is_same_v<T, Vector3>) {
            if (!IsNumbers(j, 2, 3)) return Bad(at, "expected [x, y] or [x, y, z]");
            out = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
        } else if constexpr (std::is_same_v<T, Color>) {
            ReadColor(j, out, at);
        } else if constexpr (IsRef<T>::value) {
            if (j.is_null()) return;
            if (!j.is_string()) return Bad(at, "expected the path of an object of this template");
            refs_[key] = j.get<std::string>();
            if (checks_)
                checks_->push_back(MakeCheck<std::remove_pointer_t<decltype(out.get())>>(
                    at, j.get<std::string>()));
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) return Bad(at, "expected a list");
            out.clear();
            out.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                ReadValue(j[i], out[i], at + "[" + std::to_string(i) + "]",
                          key + "[" + std::to_string(i) + "]");
        } else {
            // Plain authored records: a struct with its own Fields(V&).
            if (!j.is_object()) return Bad(at, "expected an object");
            FieldReader inner(j, at, errors_, refs_);
            inner.keyPrefix_ = key + ".";
            inner.checks_ = checks_;
            inner.ReadRecord(out);
        }
    }

    template <typename T>
    void ReadRecord(T& record) {
        record.Fields(*this);
        for (auto& [key, value] : fields_.items())
            if (!used_.count(key)) errors_.Add(where_ + "." + key, "unknown field");
    }

    template <typename E>
    void ReadEnum(const nlohmann::json& j, E& out, const std::string& at) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (HasEnumNames<E>::value) {
            if (j.is_string()) {
                for (auto& [name, value] : EnumNames<E>::items)
                    if (j.get<std::string>() == name) {
                        out = value;
                        return;
                    }
                return Bad(at, "unknown name '" + j.get<std::string>() + "'");
            }
        }
        Bad(at, "expected a name or a number");
    }

    void ReadColor(const nlohmann::json& j, Color& out, const std::string& at) {
        if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '#') {
            out = Color::FromHex(j.get<std::string>().c_str());
            return;
        }
        if (!IsNumbers(j, 3, 4)) return Bad(at, "expected \"#rrggbb[aa]\" or [r, g, b, a]");
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
               j.size() > 3 ? j[3].get<float>() : 1.0f};
    }

    template <typename P>
    static RefCheck MakeCheck(const std::string& at, const std::string& path) {
        RefCheck check{at, path, "", nullptr};
        if constexpr (!std::is_same_v<P, GameObject>) {
            check.typeName = ReadableTypeName(typeid(P));
            check.accepts = [](const Component& c) {
                return dynamic_cast<const P*>(&c) != nullptr;
            };
        }
        return check;
    }

    // Whether a whole number of the JSON text fits the field, which would otherwise keep
    // only its low bits.
    template <typename T>
    static bool Fits(const nlohmann::json& j) {
        if (j.is_number_unsigned())
            return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        auto v = j.get<int64_t>();
        if constexpr (std::is_unsigned_v<T>)
            return v >= 0 && static_cast<uint64_t>(v) <= std::numeric_limits<T>::max();
        else
            return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
    }

    static bool IsNumbers(const nlohmann::json& j, size_t min, size_t max) {
        if (!j.is_array() || j.size() < min || j.size() > max) return false;
        for (auto& v : j)
            if (!v.is_number()) return false;
        return true;
    }

    const nlohmann::json& fields_;
    std::string where_;
    ContentErrors& errors_;
    PendingRefs& refs_;
    std::vector<RefCheck>* checks_ = nullptr;
    std::string keyPrefix_;  // "record." inside a plain authored record
    std::set<std::string> used_;
};

// Fills the Ref fields of a fresh copy from the paths recorded in its prototype. A path
// is relative to the copy's root object; "" or "." is the root itself. In a scene a path
// that starts with '/' names an object from the scene's roots ("/Canvas/Pages/Field").
class RefResolver {
  public:
    RefResolver(GameObject* root, const PendingRefs& refs, std::string keyPrefix = "")
        : root_(root), refs_(refs), keyPrefix_(std::move(keyPrefix)) {}

    template <typename T>
    void Resolve(T& component) {
        component.Fields(*this);
    }

    template <typename T>
    void operator()(const char* name, T& field) {
        ResolveValue(field, keyPrefix_ + name);
    }

    static GameObject* FindPath(GameObject* root, const std::string& path);

  private:
    template <typename T>
    void ResolveValue(T& field, const std::string& key) {
        if constexpr (IsRef<T>::value) {
            auto it = refs_.find(key);
            if (it == refs_.end()) return;
            GameObject* target = FindPath(root_, it->second);
            if (!target) return;
            using Pointee = std::remove_pointer_t<decltype(field.get())>;
            if constexpr (std::is_same_v<Pointee, GameObject>)
                field = Ref<GameObject>(target);
            else
                field = Ref<Pointee>(target->GetComponent<Pointee>());
        } else if constexpr (IsVector<T>::value) {
            for (size_t i = 0; i < field.size(); ++i)
                ResolveValue(field[i], key + "[" + std::to_string(i) + "]");
        } else if constexpr (requires(RefResolver & r) { field.Fields(r); }) {
            RefResolver inner(root_, refs_, key + ".");
            field.Fields(inner);
        }
    }

    GameObject* root_;
    const PendingRefs& refs_;
    std::string keyPrefix_;
};

}  // namespace engine
