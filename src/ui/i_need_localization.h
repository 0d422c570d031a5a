// What a component that shows phrases declares: the keys it will ask the phrase book for.
// Language-file authors and `dewdrop check` read it; the running game never calls it.
#pragma once

#include <string>
#include <vector>

class INeedLocalization {
  public:
    virtual ~INeedLocalization() = default;
    virtual std::vector<std::string> RequriedLocalizationKeys() const = 0;
};
