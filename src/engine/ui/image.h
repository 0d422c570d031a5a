// A picture on the interface: a panel, an icon, a bar's fill. Without a sprite it is a
// plain rectangle in its colour (a dimming backdrop, an invisible tap blocker). Sliced
// images keep their corners at their authored size (one source pixel per canvas unit);
// filled images show only `fillAmount` of themselves, from the `fillOrigin` side.
#pragma once

#include <string>

#include "engine/field_reader.h"
#include "engine/render/sprite_mesh.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<const char*, ImageType> items[] = {{"Simple", ImageType::Simple},
                                                                  {"Sliced", ImageType::Sliced},
                                                                  {"Tiled", ImageType::Tiled},
                                                                  {"Filled", ImageType::Filled}};
};

enum class FillMethod { Horizontal, Vertical };
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<const char*, FillMethod> items[] = {
        {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}};
};

class Image : public Graphic {
  public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  // simple and filled: fit the picture inside the rectangle
    bool fillCenter = true;       // sliced: draw the middle piece
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0 left or bottom, 1 right or top
    float fillAmount = 1;

    template <typename V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("imageType", type);  // content writes it "imageType": "type" names the component
        v("preserveAspect", preserveAspect);
        v("fillCenter", fillCenter);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillAmount", fillAmount);
        GraphicFields(v);
    }
    const char* typeName() const override { return "Image"; }

    // Sets the rectangle's size to the sprite's own size in canvas units.
    void SetNativeSize();
    void Draw(DrawContext& ctx) override;
    bool SetAnimatedSprite(const std::string& name) override {
        sprite = name;
        return true;
    }

  private:
    SpriteMemoSlot memo_;  // the sprite's entry and raster, while its name stays
};

}  // namespace engine
