/*
 * Both queries search a panel list through one helper, where a null panel is never found, even if
 * a list holds an empty reference.
 */
#include "ui/page.h"

#include <algorithm>

#include "ui/cpanel.h"

namespace {
bool Holds(const std::vector<engine::Ref<CPanel>>& list, const CPanel* panel) {
    return panel && std::any_of(list.begin(), list.end(),
                                [panel](const engine::Ref<CPanel>& p) { return p == panel; });
}
}  // namespace

bool Page::Shows(const CPanel* panel) const {
    return Holds(panels, panel);
}

bool Page::Ignores(const CPanel* panel) const {
    return Holds(ignoring_panels, panel);
}
