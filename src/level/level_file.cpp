/*
 * Turns level files into checked profiles, and profiles back into JSON. Both directions are driven
 * by a record's Fields list, which calls the reader or the writer with a key and a field, through
 * operator() or Nullable. A file passes through ReadFile, ParseJsonText, LevelReader and
 * CheckLevel in that order; the problems gather in one ContentErrors, and the profile is handed
 * out only when that holds no errors. LoadLevels does this for a whole folder and registers the
 * levels that passed, numbered by file name order.
 */
#include "level/level_file.h"

#include <fmt/format.h>
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/side.h"
#include "engine/resources.h"
#include "level/json_file.h"
#include "level/level.h"

using json = nlohmann::json;
using Tamsel::Utils::int2;
using Tamsel::Utils::Side;

namespace {

// Name tables of the enumerations a level file writes: (name, number) in number order.
// Made once: every cell of every level file reads several of them.
template <typename E>
const std::vector<std::pair<std::string, E>>& NamesOf() {
    // A static local, so the list is built on the first call for each enumeration and shared
    // afterwards. Side has its nine numbers, 0 to 8, named by SideName; other enumerations bring
    // an EnumNames table.
    static const std::vector<std::pair<std::string, E>> names = [] {
        std::vector<std::pair<std::string, E>> list;
        if constexpr (std::is_same_v<E, Side>) {
            for (int i = 0; i <= 8; ++i)
                list.emplace_back(Tamsel::Utils::SideName(Side(i)), Side(i));
        } else {
            for (auto& [name, value] : engine::EnumNames<E>::items)
                list.emplace_back(name, value);
        }
        return list;
    }();
    return names;
}

// The last line answers for whatever enumeration is not tested above it, so a newly read one needs
// its own test here or messages will call it Limitation.
template <typename E>
const char* EnumTypeName() {
    if constexpr (std::is_same_v<E, Side>) return "Side";
    if constexpr (std::is_same_v<E, FieldTarget>) return "FieldTarget";
    return "Limitation";
}

template <typename E>
std::string NameList() {
    std::string list;
    for (auto& [name, value] : NamesOf<E>())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

template <typename T>
struct IsSharedList : std::false_type {};
template <typename T>
struct IsSharedList<std::shared_ptr<T>> : std::true_type {};

template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {};

// Reads one JSON object into a record through the record's Fields list. Every key must
// be a field, every value must have the field's type; problems go to `errors` with the
// JSON path, and a field with a bad value keeps its default.
class LevelReader {
  public:
    LevelReader(const json& object, std::string where, engine::ContentErrors& errors)
        : object_(object), where_(std::move(where)), errors_(errors) {}

    template <typename Record>
    void Read(Record& record) {
        // Fields has to run first: it fills used_, against which the keys of the object are then
        // compared.
        record.Fields(*this);
        for (auto& [key, value] : object_.items())
            if (!Listed(used_, key)) errors_.Add(At(key), UnknownKeyReason(key));
    }

    template <typename T>
    void operator()(const char* key, T& field) {
        used_.push_back(key);
        auto it = object_.find(key);
        if (it == object_.end()) return;
        // A grown error list is the sign of failure, which also covers problems nested deep inside
        // the field.
        size_t before = errors_.list().size();
        ReadValue(*it, field, At(key));
        if (errors_.list().size() != before) bad_.push_back(key);
    }

    bool Failed(std::string_view key) const { return Listed(bad_, key); }

    // A coordinate that may be null, which reads as int2::Null.
    void Nullable(const char* key, int2& field) {
        // Nullable keys go into used_ but not into bad_, so Failed does not report them.
        used_.push_back(key);
        auto it = object_.find(key);
        if (it == object_.end()) return;
        if (it->is_null()) {
            field = int2::Null;
            return;
        }
        ReadValue(*it, field, At(key));
    }

    // For each entry of "slots" that was read, its index in the file's list.
    std::vector<size_t> slotIndex;

  private:
    // The field names of a record are string literals, a dozen at most: a short list
    // beats a set of copied strings.
    static bool Listed(const std::vector<std::string_view>& names, std::string_view key) {
        return std::find(names.begin(), names.end(), key) != names.end();
    }

    std::string At(const std::string& key) const {
        return where_.empty() ? key : where_ + "." + key;
    }

    std::string UnknownKeyReason(const std::string& key) const {
        if (key == "level" && where_.empty())
            return "unknown key (a level's number is its file's place in the level folder)";
        return "unknown key";
    }

    void Bad(const std::string& at, const std::string& expected, const json& j) {
        errors_.Add(at, "expected " + expected + ", found " + JsonShort(j));
    }

    // Chooses the reader from the field's type at compile time. A wrong JSON type returns before
    // out is written, which is how the default survives; a field type without a branch does not
    // compile. A shared_ptr field must already point at an object, since the value is read into
    // it.
    template <typename T>
    void ReadValue(const json& j, T& out, const std::string& at) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return Bad(at, "true or false", j);
            out = j.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            ReadEnum(j, out, at);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            ReadInt(j, out, at);
        } else if constexpr (std::is_same_v<T, float>) {
            if (!j.is_number()) return Bad(at, "a number", j);
            out = j.get<float>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Bad(at, "a text", j);
            out = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, int2>) {
            if (!j.is_array() || j.size() != 2 || !IsInt32(j[0]) || !IsInt32(j[1]))
                return Bad(at, "a cell [x, y]", j);
            out = int2(j[0].get<int32_t>(), j[1].get<int32_t>());
        } else if constexpr (std::is_same_v<T, LevelProfile::TargetCounts>) {
            ReadCounts(j, out, at);
        } else if constexpr (IsSharedList<T>::value) {
            ReadValue(j, *out, at);
        } else if constexpr (IsList<T>::value) {
            ReadList(j, out, at);
        } else {
            static_assert(sizeof(T) == 0, "no reader for this field type");
        }
    }

    static bool IsInt32(const json& j) {
        if (!j.is_number_integer()) return false;
        // The parser holds non-negative integers as unsigned, and one above the int64_t range
        // would turn negative if read as signed, so this case is tested by itself. 2147483647
        // passes, 2147483648 does not, and 3.0 is refused above because it is stored as a float.
        if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(INT32_MAX);
        auto v = j.get<int64_t>();
        return v >= INT32_MIN && v <= INT32_MAX;
    }

    void ReadInt(const json& j, int32_t& out, const std::string& at) {
        if (!IsInt32(j)) return Bad(at, "a whole number", j);
        out = j.get<int32_t>();
    }

    template <typename E>
    void ReadEnum(const json& j, E& out, const std::string& at) {
        const auto& names = NamesOf<E>();
        if (j.is_string()) {
            const std::string& text = j.get_ref<const std::string&>();
            for (auto& [name, value] : names)
                if (name == text) {
                    out = value;
                    return;
                }
            return errors_.Add(at, fmt::format("unknown {} {} (known: {})", EnumTypeName<E>(),
                                               JsonShort(j), NameList<E>()));
        }
        if (IsInt32(j)) {
            int v = j.get<int>();
            // The number is turned straight into the enumeration, which works only while its
            // values run from 0 without gaps: FieldTarget has six names, so 0 to 5 pass and 6 is
            // reported.
            if (v >= 0 && v < int(names.size())) {
                out = E(v);
                return;
            }
            return errors_.Add(at, fmt::format("{} is not a {} (0 to {})", v, EnumTypeName<E>(),
                                               names.size() - 1));
        }
        Bad(at, std::string("a ") + EnumTypeName<E>() + " name or number", j);
    }

    void ReadCounts(const json& j, LevelProfile::TargetCounts& out, const std::string& at) {
        if (!j.is_array()) return Bad(at, "a list of up to 6 whole numbers", j);
        if (j.size() > out.size())
            return errors_.Add(at, fmt::format("{} counts for 6 level colours", j.size()));
        // A shorter list is filled up with zeros: [5, 3] gives 5, 3, 0, 0, 0, 0. An entry with a
        // bad value stays 0 and keeps its place, so later colours do not shift.
        out.fill(0);
        for (size_t i = 0; i < j.size(); ++i)
            ReadInt(j[i], out[i], fmt::format("{}[{}]", at, i));
    }

    template <typename T>
    void ReadList(const json& j, std::vector<T>& out, const std::string& at) {
        if (!j.is_array()) return Bad(at, "a list", j);
        // The file's list replaces the default one instead of adding to it; a value that is not a
        // list has returned above and leaves the default.
        out.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            std::string itemAt = fmt::format("{}[{}]", at, i);
            if constexpr (std::is_same_v<T, SlotSettings>) {
                if (!j[i].is_object()) {
                    Bad(itemAt, "a cell object", j[i]);
                    continue;
                }
                SlotSettings slot;
                LevelReader inner(j[i], itemAt, errors_);
                inner.Read(slot);
                // A cell whose place cannot be read is left out rather than put at (0, 0).
                if (inner.Failed("position")) continue;
                out.push_back(std::move(slot));
                // Grows in step with out, one entry per kept cell, because CheckLevel uses it to
                // name slots by their place in the file.
                slotIndex.push_back(i);
            } else {
                T value{};
                size_t before = errors_.list().size();
                ReadValue(j[i], value, itemAt);
                if (errors_.list().size() == before) out.push_back(std::move(value));
            }
        }
    }

    const json& object_;
    std::string where_;
    engine::ContentErrors& errors_;
    // Views of the keys given by Fields, not copies, so those keys must outlive the reader.
    std::vector<std::string_view> used_, bad_;  // fields read, and those with bad values
};

// Writes a record through its Fields list in the full form of level files.
class LevelWriter {
  public:
    template <typename Record>
    static json Write(Record& record) {
        LevelWriter writer;
        record.Fields(writer);
        return writer.out_;
    }

    template <typename T>
    void operator()(const char* key, T& field) {
        out_[key] = Value(field);
    }
    void Nullable(const char* key, int2& field) {
        // Writes null for int2::Null, the form that LevelReader::Nullable turns back into
        // int2::Null.
        out_[key] = field == int2::Null ? json(nullptr) : Value(field);
    }

  private:
    template <typename T>
    static json Value(T& v) {
        if constexpr (std::is_enum_v<T>) {
            for (auto& [name, value] : NamesOf<T>())
                if (value == v) return name;
            return static_cast<int32_t>(v);
        } else if constexpr (std::is_same_v<T, float>) {
            // The shortest text that reads back as the same float: 0.7, not 0.699999988.
            return std::stod(fmt::format("{}", v));
        } else if constexpr (std::is_same_v<T, int2>) {
            return json::array({v.x, v.y});
        } else if constexpr (std::is_same_v<T, SlotSettings>) {
            return Write(v);
        } else if constexpr (IsSharedList<T>::value) {
            return Value(*v);
        } else if constexpr (IsList<T>::value || std::is_same_v<T, LevelProfile::TargetCounts>) {
            json list = json::array();
            for (auto& item : v)
                list.push_back(Value(item));
            return list;
        } else {
            return v;
        }
    }

    // Starts as an object so that a record without fields gives {} and not null. The library's
    // default object type sorts its keys, so the output is in alphabetical order, not in that of
    // Fields.
    json out_ = json::object();
};

}  // namespace

LevelFile ReadLevelText(const std::string& text, const std::string& shownAs,
                        const LevelContentNames& names) {
    LevelFile result{nullptr, engine::ContentErrors(shownAs)};
    auto j = ParseJsonText(text, result.errors);
    if (!j) return result;
    if (!j->is_object()) {
        result.errors.Add("", "expected a level object {...}, found " + JsonShort(*j));
        return result;
    }
    std::vector<size_t> slotIndex;
    auto profile = std::make_shared<LevelProfile>(ReadLevelFields(*j, result.errors, &slotIndex));
    // Runs even when reading has already found problems, so both kinds reach the designer in one
    // go; fields with bad values are checked with their defaults.
    CheckLevel(*profile, names, result.errors, slotIndex);
    if (!result.errors.hasErrors()) result.profile = std::move(profile);
    return result;
}

// Reads without the CheckLevel rules. level should be a JSON object, which ReadLevelText makes
// sure of before the call. slotIndex may be null when the caller does not need the file positions.
LevelProfile ReadLevelFields(const json& level, engine::ContentErrors& errors,
                             std::vector<size_t>* slotIndex) {
    LevelProfile profile;
    LevelReader reader(level, "", errors);
    reader.Read(profile);
    if (slotIndex) *slotIndex = std::move(reader.slotIndex);
    return profile;
}

LevelFile LoadLevelFile(const std::filesystem::path& path, const LevelContentNames& names,
                        const std::string& shownAs) {
    std::string shown = shownAs.empty() ? path.string() : shownAs;
    std::string why;
    auto text = engine::Resources::ReadFile(path, &why, kMaxLevelFileBytes);
    if (!text) {
        LevelFile result{nullptr, engine::ContentErrors(shown)};
        result.errors.Add("", "cannot be read: " + why);
        return result;
    }
    return ReadLevelText(*text, shown, names);
}

std::vector<std::filesystem::path> LevelFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // The directory order is unspecified, so sorting is what fixes the level numbers. Names
    // compare as text: 10.json comes before 2.json, while 002.json comes before 010.json.
    std::sort(files.begin(), files.end(),
              [](auto& a, auto& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

engine::ContentErrors LoadLevels(const std::filesystem::path& folder,
                                 const LevelContentNames& names) {
    engine::ContentErrors all;
    auto files = LevelFiles(folder);
    for (size_t i = 0; i < files.size(); ++i) {
        auto level = LoadLevelFile(files[i], names);
        all.Append(level.errors);
        // The number comes from the place among all files, also the failed ones: if the second of
        // three is bad, the others become 1 and 3 and no level 2 is registered from this folder.
        if (level.profile) Level::Register(level.profile, int(i) + 1);
    }
    return all;
}

json LevelToJson(const LevelProfile& profile) {
    // The writer only reads, but goes through the same Fields list as the reader.
    return LevelWriter::Write(const_cast<LevelProfile&>(profile));
}
