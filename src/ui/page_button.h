// Authored button actions of the interface: a button that leads to another page (or back
// to the page before), and one that loads another scene. Game actions with rules of their
// own (start the level, buy, spin) are wired by the parts of the game that own them.
#pragma once

#include <string>

#include "engine/component.h"

class PageButton : public engine::Component {
  public:
    std::string page;       // shown on a click
    bool previous = false;  // shows the page before instead
    bool immediate = false;

    void Awake() override;
    void Click();

    template <typename V>
    void Fields(V& v) {
        v("page", page);
        v("previous", previous);
        v("immediate", immediate);
    }
    const char* typeName() const override { return "PageButton"; }
};

class SceneButton : public engine::Component {
  public:
    int scene = 1;  // build index

    void Awake() override;

    template <typename V>
    void Fields(V& v) {
        v("scene", scene);
    }
    const char* typeName() const override { return "SceneButton"; }
};
