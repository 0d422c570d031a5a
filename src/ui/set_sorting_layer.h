// Puts a renderer of its object on a named sorting layer with an order, for pieces whose
// renderer is not authored with one (a particle effect or a trail drawn over the board).
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/field_reader.h"

class SetSortingLayer : public engine::Component {
  public:
    // Which renderer: the object's own, its particle system's, or its trail's.
    enum class Type { Mesh = 0, Particle = 1, Trail = 2 };

    Type type = Type::Mesh;
    std::string sortingLayerName;
    int32_t sortingOrder = 0;

    void Refresh();

    void Start() override { Refresh(); }

    const char* typeName() const override { return "SetSortingLayer"; }
    template <typename V>
    void Fields(V& v) {
        v("type", type);
        v("sortingLayerName", sortingLayerName);
        v("sortingOrder", sortingOrder);
    }
};

template <>
struct engine::EnumNames<SetSortingLayer::Type> {
    static constexpr std::pair<const char*, SetSortingLayer::Type> items[] = {
        {"Mesh", SetSortingLayer::Type::Mesh},
        {"Particle", SetSortingLayer::Type::Particle},
        {"Trail", SetSortingLayer::Type::Trail}};
};
