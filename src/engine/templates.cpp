/*
 * Turns JSON object trees into prototypes, checks them, and builds live scene objects from them.
 * Text is parsed into PrototypeNode trees, each template is registered under its root's name in
 * one process-wide registry, and references and nesting are checked only after that, so templates
 * loaded together may name each other in either order. A nested template stays a key that is
 * looked up again whenever a tree is checked or copied, which is why the walks that follow such
 * keys carry a depth limit. Copying has two steps that must run in order: Instantiator::Build
 * makes objects and attaches cloned components, then Finish resolves references and wakes the
 * roots.
 */
#include "engine/templates.h"

#include <algorithm>
#include <map>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace engine {

namespace {

// Templates nest rarely and shallowly; a deeper chain can only be a loop.
constexpr int kMaxNesting = 32;

// The map owns each prototype through a unique_ptr, so raw Prototype pointers stay valid while
// more templates are added and die only with Clear. The separate order list is needed because the
// map iterates by sorted key, not by load order.
struct Registry {
    std::map<std::string, std::unique_ptr<Prototype>> byKey;
    std::vector<std::string> order;
    uint64_t version = 0;  // counts every load and Clear
};

// Built on first use. Nothing here locks, so loading and Clear must not overlap lookups from other
// threads.
Registry& Reg() {
    static Registry registry;
    return registry;
}

// Null means the key is unknown. The pointer is borrowed from the registry.
const Prototype* Lookup(const std::string& key) {
    auto it = Reg().byKey.find(key);
    return it == Reg().byKey.end() ? nullptr : it->second.get();
}

// Join("templates[3]", "tag") gives "templates[3].tag"; an empty where gives just "tag", with no
// leading dot.
std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

std::string Index(const std::string& where, size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

// Both bounds are inclusive, so (2, 3) accepts [1, 2] and [1, 2, 3] but not [1] or [1, "2"].
bool IsNumbers(const nlohmann::json& j, size_t min, size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    return std::all_of(j.begin(), j.end(), [](const nlohmann::json& v) { return v.is_number(); });
}

// --- the object a node makes, looking through nested templates ------------------------

const Prototype* Nested(const PrototypeNode& n, int depth) {
    // Depths 0 to 32 are followed. No key, an unknown key and a chain that is too deep all give
    // null, and callers then treat the node as a plain one.
    if (n.templateKey.empty() || depth > kMaxNesting) return nullptr;
    return Lookup(n.templateKey);
}

// A node that places a template without naming itself takes the name of that template's root: {
// "template": "Sparkle" } is found as "Sparkle". The reference points into a prototype node, so it
// lives as long as that node.
const std::string& MadeName(const PrototypeNode& n, int depth = 0) {
    if (const Prototype* p = Nested(n, depth); p && !(n.authored & PrototypeNode::kName))
        return MadeName(p->root, depth + 1);
    return n.name;
}

// Visits the nested template's children before the node's own, the order in which BuildNode
// creates them, so the first match here is the first in the copy too. A true from f stops the walk
// at every level.
template <typename F>
bool ForEachMadeChild(const PrototypeNode& n, F&& f, int depth = 0) {
    if (const Prototype* p = Nested(n, depth))
        if (ForEachMadeChild(p->root, f, depth + 1)) return true;
    for (const PrototypeNode& child : n.children)
        if (f(child)) return true;
    return false;
}

// Same order as for children: components from the nested template come first, then those the node
// adds.
template <typename F>
bool ForEachMadeComponent(const PrototypeNode& n, F&& f, int depth = 0) {
    if (const Prototype* p = Nested(n, depth))
        if (ForEachMadeComponent(p->root, f, depth + 1)) return true;
    for (const PrototypeComponent& c : n.components)
        if (f(c)) return true;
    return false;
}

// The node a path of names leads to, with the same first-match rule as Transform::Find.
const PrototypeNode* FindMade(const PrototypeNode& root, std::string_view path) {
    // For "Body/Eye" the first pass looks for "Body" and leaves "Eye", the second finds "Eye" and
    // leaves nothing. An empty path skips the loop and gives the root.
    const PrototypeNode* at = &root;
    if (path == ".") return at;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Stays null when no child has the name, which ends the loop and makes the result null.
        // The first child of that name is final: if it lacks the rest of the path, a later sibling
        // of the same name is not tried.
        const PrototypeNode* next = nullptr;
        ForEachMadeChild(*at, [&](const PrototypeNode& child) {
            if (MadeName(child) != part) return false;
            next = &child;
            return true;
        });
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// Tells whether building n would place the template `key`, directly or through other templates.
// Depth grows only when a template is entered, since the children of one tree are finite by
// themselves.
bool Reaches(const PrototypeNode& n, const std::string& key, int depth) {
    // Counting a chain that is too deep as a hit ends the recursion even for a loop that does not
    // pass through `key`.
    if (depth > kMaxNesting) return true;
    if (!n.templateKey.empty()) {
        if (n.templateKey == key) return true;
        if (const Prototype* p = Lookup(n.templateKey); p && Reaches(p->root, key, depth + 1))
            return true;
    }
    return std::any_of(n.children.begin(), n.children.end(),
                       [&](const PrototypeNode& c) { return Reaches(c, key, depth); });
}

// Lives for one CheckObjectTree call and only borrows what it is given. A non-null sceneRoots_
// means the tree belongs to a scene, which turns on the checking of absolute paths and changes the
// wording of messages.
class TreeChecker {
  public:
    TreeChecker(const std::string& selfKey, ContentErrors& errors,
                const std::vector<const PrototypeNode*>* sceneRoots)
        : selfKey_(selfKey), errors_(errors), sceneRoots_(sceneRoots) {}

    // Looks only at the keys written in this tree; what a nested template places is followed by
    // Reaches. An empty selfKey_ skips the loop test, since a scene has no key by which a template
    // could place it.
    void CheckNesting(const PrototypeNode& n) {
        if (!n.templateKey.empty()) {
            const Prototype* p = Lookup(n.templateKey);
            if (!p)
                errors_.Add(Join(n.where, "template"), "unknown template '" + n.templateKey + "'");
            else if (!selfKey_.empty() && Reaches(p->root, selfKey_, 0))
                errors_.Add(Join(n.where, "template"), "'" + n.templateKey + "' contains '" +
                                                           selfKey_ + "', which contains it");
        }
        for (const PrototypeNode& c : n.children)
            CheckNesting(c);
    }

    // refRoot stays the same all the way down, because relative paths start at the tree's root and
    // not at the node holding the component. Relative references inside a nested template are not
    // looked at here; they belong to the check of that template's own tree.
    void CheckRefs(const PrototypeNode& n, const PrototypeNode& refRoot) {
        for (const PrototypeComponent& c : n.components)
            for (const RefCheck& check : c.refChecks)
                CheckRef(check, refRoot);
        // A page the scene places names other objects of the scene by their absolute
        // paths; the scene holds them, so they are checked here, where it is placed.
        if (sceneRoots_ && !n.templateKey.empty())
            if (const Prototype* p = Lookup(n.templateKey))
                CheckPlacedRefs(p->root, Join(n.where, "template") + " '" + n.templateKey + "'", 0);
        for (const PrototypeNode& child : n.children)
            CheckRefs(child, refRoot);
    }

  private:
    static bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // Walks everything a placed template brings along, deeper templates included, and picks out
    // only the absolute paths. placedAt stays that of the node in the scene, so the message leads
    // to the place as well as to the field.
    void CheckPlacedRefs(const PrototypeNode& n, const std::string& placedAt, int depth) {
        if (depth > kMaxNesting) return;
        for (const PrototypeComponent& c : n.components)
            for (const RefCheck& check : c.refChecks)
                if (IsAbsolute(check.path)) {
                    // The check belongs to a shared prototype, so its location is changed on a
                    // copy. With where "children[2]" and key "Page" the message starts with
                    // "children[2].template 'Page', " followed by the check's own path.
                    RefCheck placed = check;
                    placed.where = placedAt + ", " + check.where;
                    // The path is absolute here, so CheckRef searches the scene roots and does not
                    // use n.
                    CheckRef(placed, n);
                }
        if (const Prototype* p = Nested(n, depth)) CheckPlacedRefs(p->root, placedAt, depth + 1);
        for (const PrototypeNode& child : n.children)
            CheckPlacedRefs(child, placedAt, depth);
    }

    void CheckRef(const RefCheck& check, const PrototypeNode& refRoot) {
        const PrototypeNode* target = nullptr;
        if (IsAbsolute(check.path)) {
            // A template alone cannot see the scene; the scene that places it checks
            // the path (a copy made while the game runs finds it in the running scene).
            if (!sceneRoots_) return;
            // "/MapCamera" is searched as "MapCamera". The temporary string lives until the call
            // returns, and the result points at a node, not into the string.
            target = FindAbsolute(check.path.substr(1));
        } else {
            target = FindMade(refRoot, check.path);
        }
        if (!target) {
            errors_.Add(check.where, "no object at '" + check.path + "' in this " +
                                         (sceneRoots_ ? "scene" : "template"));
            return;
        }
        // Without an accepts test it is enough that the object exists.
        if (!check.accepts) return;
        // Components that come from a nested template count as well, as the copy will have them.
        bool found = ForEachMadeComponent(*target, [&](const PrototypeComponent& c) {
            return c.component && check.accepts(*c.component);
        });
        if (!found) {
            std::string shown = check.path.empty() ? "the root" : "'" + check.path + "'";
            errors_.Add(check.where, shown + " has no " + check.typeName);
        }
    }

    // Several roots may share a name, so a root that lacks the rest of the path does not end the
    // search: "/UI/Menu" is found under a second "UI" if the first has no "Menu".
    const PrototypeNode* FindAbsolute(std::string_view path) const {
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (const PrototypeNode* root : *sceneRoots_) {
            if (MadeName(*root) != first) continue;
            if (slash == std::string_view::npos) return root;
            if (const PrototypeNode* t = FindMade(*root, path.substr(slash + 1))) return t;
        }
        return nullptr;
    }

    const std::string& selfKey_;
    ContentErrors& errors_;
    const std::vector<const PrototypeNode*>* sceneRoots_;
};

}  // namespace

// --- reading ------------------------------------------------------------------------------

bool ObjectTreeReader::ReadNode(const nlohmann::json& j, const std::string& where,
                                PrototypeNode& node) {
    // Returns false only when j is not an object. A bad value inside one is reported and skipped,
    // leaving the default and its authored bit unset, so a node that places a template keeps the
    // template's value for that setting.
    node.where = where;
    if (!j.is_object()) {
        errors_.Add(where, "expected an object");
        return false;
    }
    auto bad = [&](const std::string& key, const char* why) { errors_.Add(Join(where, key), why); };
    for (auto& [key, value] : j.items()) {
        if (key == "name" || key == "tag" || key == "template") {
            if (!value.is_string()) {
                bad(key, "expected a text");
                continue;
            }
            if (key == "name")
                node.name = value.get<std::string>(), node.authored |= PrototypeNode::kName;
            if (key == "tag")
                node.tag = value.get<std::string>(), node.authored |= PrototypeNode::kTag;
            // Sets no authored bit, because the key says what stands here and is not a setting
            // that overrides the copy's root.
            if (key == "template") node.templateKey = value.get<std::string>();
        } else if (key == "layer") {
            // A number written as 1.0 is a float to the JSON library and is refused too.
            if (!value.is_number_integer()) {
                bad(key, "expected a whole number");
                continue;
            }
            node.layer = value.get<int>();
            node.authored |= PrototypeNode::kLayer;
        } else if (key == "active") {
            if (!value.is_boolean()) {
                bad(key, "expected true or false");
                continue;
            }
            node.active = value.get<bool>();
            node.authored |= PrototypeNode::kActive;
        } else if (key == "position") {
            if (!IsNumbers(value, 2, 3)) {
                bad(key, "expected [x, y] or [x, y, z]");
                continue;
            }
            // A missing z becomes 0, so [5, 7] gives (5, 7, 0).
            node.position = {value[0].get<float>(), value[1].get<float>(),
                             value.size() > 2 ? value[2].get<float>() : 0.0f};
            node.authored |= PrototypeNode::kPosition;
        } else if (key == "rotation") {
            if (!value.is_number()) {
                bad(key, "expected a number (degrees)");
                continue;
            }
            node.rotation = value.get<float>();
            node.authored |= PrototypeNode::kRotation;
        } else if (key == "scale") {
            // A single number scales all three axes, so 2 gives (2, 2, 2), while [2, 3] leaves z
            // at 1 and gives (2, 3, 1).
            if (value.is_number()) {
                float s = value.get<float>();
                node.scale = {s, s, s};
            } else if (IsNumbers(value, 2, 3)) {
                node.scale = {value[0].get<float>(), value[1].get<float>(),
                              value.size() > 2 ? value[2].get<float>() : 1.0f};
            } else {
                bad(key, "expected a number, [x, y] or [x, y, z]");
                continue;
            }
            node.authored |= PrototypeNode::kScale;
        } else if (key == "components") {
            if (!value.is_array()) {
                bad(key, "expected a list of components");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i)
                ReadComponent(value[i], Index(Join(where, key), i), node);
        } else if (key == "children") {
            if (!value.is_array()) {
                bad(key, "expected a list of objects");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                PrototypeNode child;
                // An unusable child is dropped and its siblings are still read. Indices in
                // messages count JSON entries, so they stay right after a drop.
                if (ReadNode(value[i], Index(Join(where, key), i), child))
                    node.children.push_back(std::move(child));
            }
        } else {
            bad(key,
                "unknown key of an object (name, tag, layer, active, position, rotation, scale, "
                "template, components, children)");
        }
    }
    return true;
}

void ObjectTreeReader::ReadComponent(const nlohmann::json& j, const std::string& where,
                                     PrototypeNode& node) {
    // A component without a usable type is left out whole. Once the type is known the component is
    // kept, even if some of its fields are reported.
    if (!j.is_object()) {
        errors_.Add(where, "expected an object with a \"type\"");
        return;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
        errors_.Add(Join(where, "type"), "a component needs the name of its type");
        return;
    }
    const ComponentType* type = ComponentRegistry::Find(typeIt->get<std::string>());
    if (!type) {
        errors_.Add(Join(where, "type"),
                    "unknown component type '" + typeIt->get<std::string>() + "'");
        return;
    }
    PrototypeComponent made;
    made.type = type;
    made.component = type->create();
    // The reader writes to the error list and to two lists kept with the component: refs, which
    // Finish resolves for each copy, and refChecks, which TreeChecker tests once after loading.
    FieldReader reader(j, where, errors_, made.refs);
    reader.SetRefChecks(&made.refChecks);
    type->read(*made.component, reader);
    // Handled here and not by the type's own read, so it works the same for each component type.
    if (auto enabled = j.find("enabled"); enabled != j.end()) {
        if (enabled->is_boolean())
            made.component->SetEnabled(enabled->get<bool>());
        else
            errors_.Add(Join(where, "enabled"), "expected true or false");
    }
    node.components.push_back(std::move(made));
}

void CheckObjectTree(const PrototypeNode& root, const std::string& selfKey, ContentErrors& errors,
                     const std::vector<const PrototypeNode*>* sceneRoots) {
    // Only reports; the tree is left as it is. The templates it places must already be registered,
    // or they are reported as unknown.
    TreeChecker checker(selfKey, errors, sceneRoots);
    checker.CheckNesting(root);
    checker.CheckRefs(root, root);
}

// --- making copies ------------------------------------------------------------------------

namespace {
// Gives the name and tag pointers of a fresh Settings something valid to point at.
const std::string kNoText;
}  // namespace

// The name and tag point into the prototype nodes, which outlive the building of a copy:
// the strings are copied once, into the object made.
struct Instantiator::Settings {
    // These defaults do not survive Effective: its recursion ends at a node with no template to
    // follow, and that node gives every setting.
    const std::string* name = &kNoText;
    const std::string* tag = &kNoText;
    int layer = 0;
    bool active = true;
    Vector3 position;
    float rotation = 0;
    Vector3 scale = Vector3::one();
};

// Works from the innermost template outwards, each level overwriting what it authored. If a
// template has layer 3 and position (1, 0, 0), and a node places it with position (5, 0, 0), the
// result is layer 3 at (5, 0, 0).
Instantiator::Settings Instantiator::Effective(const PrototypeNode& n, int depth) {
    Settings s;
    const Prototype* p = Nested(n, depth);
    if (p) s = Effective(p->root, depth + 1);
    // A plain node gives every setting; a node that places a template only those it names.
    auto has = [&](unsigned bit) { return !p || (n.authored & bit); };
    if (has(PrototypeNode::kName)) s.name = &n.name;
    if (has(PrototypeNode::kTag)) s.tag = &n.tag;
    if (has(PrototypeNode::kLayer)) s.layer = n.layer;
    if (has(PrototypeNode::kActive)) s.active = n.active;
    if (has(PrototypeNode::kPosition)) s.position = n.position;
    if (has(PrototypeNode::kRotation)) s.rotation = n.rotation;
    if (has(PrototypeNode::kScale)) s.scale = n.scale;
    return s;
}

GameObject* Instantiator::Build(const PrototypeNode& node, Transform* parent,
                                const std::string* key) {
    // The root's own key counts as being built, so a template that places itself is caught at the
    // first inner copy. A tree with no key, such as a scene's, adds nothing.
    if (key) placing_.push_back(key);
    GameObject* made = BuildNode(node, parent, nullptr, Effective(node, 0), 0);
    if (key) placing_.pop_back();
    // Remembered so that Finish can wake it. Node and prototype must stay alive until then, since
    // pending references point into them.
    if (made) roots_.emplace_back(made);
    return made;
}

// A null refRoot means the object made here is the root its own references start from. The
// settings come from the caller already merged, because the object is created at the innermost
// template and must get its final values there.
GameObject* Instantiator::BuildNode(const PrototypeNode& node, Transform* parent,
                                    GameObject* refRoot, const Settings& settings, int depth) {
    if (depth > kMaxNesting) {
        Log::Error("template '" + node.templateKey + "' nests too deep (does it contain itself?)");
        return nullptr;
    }
    GameObject* object = nullptr;
    if (!node.templateKey.empty()) {
        const Prototype* p = Lookup(node.templateKey);
        if (!p) {
            // Already reported as a content error when the tree was loaded.
            Log::Verbose("no template '" + node.templateKey + "' to place at " + node.where);
            return nullptr;
        }
        // A template placed inside itself (also reported when loaded) is left out there:
        // copying it again and again would never end, or with two such places in it, make
        // objects by the billion.
        for (const std::string* key : placing_)
            if (*key == node.templateKey) {
                Log::Error("template '" + node.templateKey + "' contains itself at " + node.where +
                           "; that copy is left out");
                return nullptr;
            }
        // The nested copy's own references resolve inside it; what this node adds resolves
        // against the tree it stands in.
        placing_.push_back(&node.templateKey);
        // The same settings are handed down unchanged, so the overrides of the outermost placing
        // node win.
        object = BuildNode(p->root, parent, nullptr, settings, depth + 1);
        // Popped before this node's own parts are added: a node that places "Sparkle" may have a
        // child that also places "Sparkle", as that child is beside the template's content and not
        // inside it.
        placing_.pop_back();
        // Without the copy there is nothing to attach to, so the components and children this node
        // adds are left out too.
        if (!object) return nullptr;
    } else {
        // The flags are settled before any component is attached, so no callback runs
        // while the tree is half made.
        object = scene_.CreateGameObject(*settings.name, parent);
        object->tag = *settings.tag;
        object->layer = settings.layer;
        Transform* t = object->transform();
        t->localPosition = settings.position;
        t->localRotation = settings.rotation;
        t->localScale = settings.scale;
        if (!settings.active) object->SetActive(false);
    }
    // With refRoot given, this node's additions resolve against the surrounding tree. At the root
    // of a tree or of a nested template it is null and the new object takes its place.
    AddParts(node, object, refRoot ? refRoot : object, depth);
    return object;
}

void Instantiator::AddParts(const PrototypeNode& node, GameObject* object, GameObject* refRoot,
                            int depth) {
    for (const PrototypeComponent& c : node.components) {
        // The prototype's component is cloned and never attached itself, so it can serve for
        // further copies. Waking is left to Finish.
        Component* copy = object->Attach(c.type->clone(*c.component), false);
        // References cannot be set yet, because the target may be a later child that does not
        // exist at this point.
        if (!c.refs.empty())
            resolves_.push_back({Ref<Component>(copy), &c, Ref<GameObject>(refRoot)});
    }
    // Each child starts its own settings merge at depth 0, while the build depth carries on. A
    // child that cannot be made is skipped and the rest are still built.
    for (const PrototypeNode& child : node.children)
        BuildNode(child, object->transform(), refRoot, Effective(child, 0), depth);
}

void Instantiator::Finish() {
    // The lists are taken out of the members first, so they are already empty when component code
    // runs below.
    auto resolves = std::move(resolves_);
    auto roots = std::move(roots_);
    resolves_.clear();
    roots_.clear();
    // All references of all trees are set before the first root wakes, so an Awake can use a
    // reference into a tree that wakes later.
    for (Resolve& r : resolves) {
        if (!r.component || !r.root) continue;
        RefResolver resolver(r.root.get(), r.prototype->refs);
        r.prototype->type->resolve(*r.component, resolver);
    }
    for (auto& root : roots)
        if (root) root->AwakenAttached();
}

// --- the registry -------------------------------------------------------------------------

void Templates::ReadFile(const std::string& text, const std::string& fileName,
                         ContentErrors& errors, std::vector<const Prototype*>& added) {
    // Counted before parsing, so the version changes even when the text turns out to be unusable.
    ++Reg().version;
    // Collects under this file's name and is appended to the caller's list at the end.
    ContentErrors local(fileName);
    ObjectTreeReader reader(local);
    auto readTemplate = [&](const nlohmann::json& j, const std::string& where) {
        PrototypeNode node;
        if (!reader.ReadNode(j, where, node)) return;
        // The authored bit is tested and not the text, because an unnamed node carries the default
        // "GameObject", which would otherwise become its key.
        if (!(node.authored & PrototypeNode::kName)) {
            local.Add(Join(where, "name"), "a template needs a name: it is the template's key");
            return;
        }
        // The first definition of a key wins; a later one is reported and dropped.
        if (const Prototype* first = Lookup(node.name)) {
            local.Add(Join(where, "name"),
                      "template '" + node.name + "' is already defined in " + first->file);
            return;
        }
        auto made = std::make_unique<Prototype>();
        // The key must be copied before the node is moved into root below.
        made->key = node.name;
        made->file = fileName;
        made->root = std::move(node);
        // The raw pointer is taken while `made` still owns the prototype; moving the unique_ptr
        // into the map does not change the address.
        added.push_back(made.get());
        Reg().order.push_back(made->key);
        Reg().byKey.emplace(made->key, std::move(made));
    };
    if (auto json = ParseContentJson(text, local)) {
        // An object with "templates" is a list file, and its other keys are reported without
        // stopping the list from being read. Anything else is read as one bare tree, whose message
        // paths start directly at its keys.
        if (json->is_object() && json->contains("templates")) {
            for (auto& [key, value] : json->items())
                if (key != "templates")
                    local.Add(key, "unknown key of a template file (it holds \"templates\")");
            const nlohmann::json& list = (*json)["templates"];
            if (!list.is_array())
                local.Add("templates", "expected a list of objects");
            else
                for (size_t i = 0; i < list.size(); ++i)
                    readTemplate(list[i], Index("templates", i));
        } else {
            readTemplate(*json, "");
        }
    }
    errors.Append(local);
}

// Must run after every file of the batch is read. Each prototype gets its own error list so that
// messages name the file it came from; one with errors stays registered.
void Templates::CheckAll(const std::vector<const Prototype*>& added, ContentErrors& errors) {
    for (const Prototype* p : added) {
        ContentErrors local(p->file);
        CheckObjectTree(p->root, p->key, local);
        errors.Append(local);
    }
}

void Templates::LoadFolder(const std::filesystem::path& folder, ContentErrors& errors) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // Subfolders are not entered. If the folder cannot be opened, the loop has nothing to visit
    // and the error code is reported below.
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    if (ec) {
        ContentErrors local(ContentFileName(folder));
        local.Add("", "cannot read the template folder (" + ec.message() + ")");
        errors.Append(local);
        return;
    }
    // Directory order is unspecified. Sorting fixes the order of Keys and which of two templates
    // with the same name is kept.
    std::sort(files.begin(), files.end());
    std::vector<const Prototype*> added;
    for (auto& file : files) {
        std::string why;
        auto text = Resources::ReadFile(file, &why);
        if (!text) {
            ContentErrors local(ContentFileName(file));
            local.Add("", "cannot be read: " + why);
            errors.Append(local);
            continue;
        }
        ReadFile(*text, ContentFileName(file), errors, added);
    }
    // Waits until all files are in, so a template may place one from a file that sorts after its
    // own.
    CheckAll(added, errors);
}

void Templates::LoadFile(const std::filesystem::path& file, ContentErrors& errors) {
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    if (!text) {
        ContentErrors local(ContentFileName(file));
        local.Add("", "cannot be read: " + why);
        errors.Append(local);
        return;
    }
    // Checked against what is registered at that moment, so templates it places must be in this
    // file or loaded before it.
    LoadText(*text, ContentFileName(file), errors);
}

void Templates::LoadText(const std::string& json, const std::string& fileName,
                         ContentErrors& errors) {
    std::vector<const Prototype*> added;
    ReadFile(json, fileName, errors, added);
    CheckAll(added, errors);
}

void Templates::Clear() {
    // Destroys the prototypes, so every pointer from GetPrototype or GetComponent dangles
    // afterwards.
    Reg().byKey.clear();
    Reg().order.clear();
    // Counts on and does not restart at 0, so a version remembered from before Clear does not
    // match again.
    ++Reg().version;
}

uint64_t Templates::version() {
    return Reg().version;
}

bool Templates::Has(const std::string& key) {
    return Lookup(key) != nullptr;
}

const Prototype* Templates::GetPrototype(const std::string& key) {
    return Lookup(key);
}

std::vector<std::string> Templates::Keys() {
    return Reg().order;
}

// Finds components from a nested template before those the root adds. The result belongs to the
// prototype.
const Component* Templates::FindRootComponent(const Prototype& p,
                                              const std::function<bool(const Component&)>& match) {
    const Component* found = nullptr;
    ForEachMadeComponent(p.root, [&](const PrototypeComponent& c) {
        if (!c.component || !match(*c.component)) return false;
        found = c.component.get();
        return true;
    });
    return found;
}

GameObject* Templates::Instantiate(Scene& scene, const std::string& key, Transform* parent) {
    const Prototype* p = Lookup(key);
    if (!p) {
        Log::Verbose("no template '" + key + "'");
        return nullptr;
    }
    Instantiator maker(scene);
    // Passing the key marks this template as being built, which lets BuildNode refuse a copy of it
    // inside itself.
    GameObject* made = maker.Build(p->root, parent, &p->key);
    maker.Finish();
    return made;
}

namespace {
// The parent's scene goes before the current one, so a copy lands in the same scene as the object
// it hangs under.
Scene* SceneFor(Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene() : Scene::current();
    if (!scene) Log::Error("a template was instantiated with no scene to hold it");
    return scene;
}
}  // namespace

GameObject* Templates::Instantiate(const std::string& key, Transform* parent) {
    Scene* scene = SceneFor(parent);
    return scene ? Instantiate(*scene, key, parent) : nullptr;
}

GameObject* Templates::Instantiate(const std::string& key, Vector3 position, float rotation,
                                   Transform* parent) {
    const Prototype* p = Lookup(key);
    return p ? Instantiate(*p, position, rotation, parent) : nullptr;
}

GameObject* Templates::Instantiate(const Prototype& p, Vector3 position, float rotation,
                                   Transform* parent) {
    Scene* scene = SceneFor(parent);
    if (!scene) return nullptr;
    Instantiator maker(*scene);
    GameObject* made = maker.Build(p.root, parent, &p.key);
    // These are world values, so they are set once the object hangs under its parent, and before
    // Finish so that Awake sees the final place. They replace the template's position and
    // rotation; its scale stays.
    if (made) {
        made->transform()->SetPosition(position);
        made->transform()->SetRotation(rotation);
    }
    maker.Finish();
    return made;
}

}  // namespace engine
