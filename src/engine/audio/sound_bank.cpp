/*
 * Turns JSON sound descriptions into a map of named sounds whose clips hold PCM or the means to
 * render it. Load hands each file of a folder to LoadFile, which passes its text to LoadText;
 * there it is parsed, checked by ReadSound and, depending on the SoundPcm mode, rendered, wrapped
 * for later or left as empty slots. A sound enters the map only after all that has succeeded, so a
 * failed file leaves an earlier sound of the same name in place. The once flag in ClipSlot's
 * shared state covers rendering only: the map has no lock, so loading has to finish before other
 * threads look sounds up.
 */
#include "engine/audio/sound_bank.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/sound_file.h"
#include "engine/field_reader.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {

// Above this the synthesised sum is close enough to clipping to sound harsh on some devices.
constexpr float kPeakLimit = 0.9f;

// Turns a zero-based byte offset into "line:column", both counted from 1: in "{\n x" offset 3
// gives 2:2. Columns count bytes, so a multi-byte UTF-8 character advances them by more than one,
// and an offset past the end stops at the end.
std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// Keeps a sound that peaks too high playable: it is scaled down to the limit and the author
// is told.
void LimitPeak(SoundClip& clip, const std::string& where, ContentErrors& errors) {
    float peak = Measure(clip).peak;
    if (peak <= kPeakLimit) return;
    std::ostringstream s;
    s.precision(3);
    s << "peak level " << peak << " is above " << kPeakLimit << " of full scale; scaled down";
    errors.Warn(where, s.str());
    // A peak of 1.2 scales each sample by 0.75, which keeps the shape of the wave. A silent clip
    // has already returned above, so the division never sees a zero peak.
    for (float& x : clip.samples)
        x *= kPeakLimit / peak;
}

// A clip rendered the first time it is played, kept under the peak limit like the others;
// a clip too loud is told in the log then, under the sound's name.
template <typename Desc, typename Render>
ClipSlot RenderLater(const std::string& name, const std::string& where, Desc desc, Render render) {
    std::string label = "sound '" + name + "'" + (where.empty() ? "" : " " + where);
    // The closure owns its label and description because it runs after LoadText has returned,
    // perhaps on another thread.
    return ClipSlot(std::function<SoundClip()>([label, desc = std::move(desc), render] {
        SoundClip clip = render(desc);
        ContentErrors errors(label);
        LimitPeak(clip, "", errors);
        for (auto& e : errors.list())
            Log::Warning(label + ": " + e.reason);
        return clip;
    }));
}

}  // namespace

ClipSlot::ClipSlot(std::shared_ptr<const SoundClip> rendered) : state_(std::make_shared<State>()) {
    state_->clip = std::move(rendered);
    // Spends the flag at once; otherwise get would call the empty render function, which throws.
    std::call_once(state_->once, [] {});
    state_->done = true;
}

ClipSlot::ClipSlot(std::function<SoundClip()> render) : state_(std::make_shared<State>()) {
    state_->render = std::move(render);
}

std::shared_ptr<const SoundClip> ClipSlot::get() const {
    if (!state_) return nullptr;
    // If rendering throws, the flag stays unset and the next caller tries again.
    std::call_once(state_->once, [this] {
        state_->clip = std::make_shared<const SoundClip>(state_->render());
        state_->render = nullptr;  // the description is no longer needed
        state_->done = true;
    });
    return state_->clip;
}

bool ClipSlot::rendered() const {
    return state_ && state_->done;
}

ContentErrors SoundBank::Load(const std::filesystem::path& dir, SoundPcm pcm) {
    ContentErrors errors(dir.string());
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        errors.Add("", "the sounds folder is missing");
        return errors;
    }
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the reports come out the same on
    // each run.
    std::sort(files.begin(), files.end());
    for (auto& file : files)
        LoadFile(file, errors, pcm);
    return errors;
}

bool SoundBank::LoadFile(const std::filesystem::path& file, ContentErrors& errors, SoundPcm pcm) {
    ContentErrors here(file.string());
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    bool ok = false;
    if (!text)
        here.Add("", "cannot be read: " + why);
    else
        ok = LoadText(file.stem().string(), *text, here, pcm);
    errors.Append(here);
    return ok;
}

bool SoundBank::LoadText(const std::string& name, const std::string& text, ContentErrors& errors,
                         SoundPcm pcm) {
    nlohmann::json j;
    if (auto at = JsonTooDeepAt(text)) {
        errors.Add(LineColumn(text, *at), JsonTooDeepReason());
        return false;
    }
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string why = e.what();
        size_t column = why.find("column");
        size_t colon = column == std::string::npos ? column : why.find(": ", column);
        why = colon == std::string::npos ? "" : ": " + why.substr(colon + 2);
        // The parser counts bytes from 1 and LineColumn from 0; the test keeps a byte of 0 from
        // wrapping around.
        errors.Add(LineColumn(text, e.byte > 0 ? e.byte - 1 : 0), "not valid JSON" + why);
        return false;
    }
    auto desc = ReadSound(j, errors);
    if (!desc) return false;
    Sound sound;
    sound.name = name;
    sound.music = desc->music;
    if (pcm == SoundPcm::Skip) {
        // Even without PCM the slots carry the variant count. Music keeps its loop outside
        // desc->clips, hence the fixed 1.
        sound.clips.resize(desc->music ? 1 : desc->clips.size());
    } else if (pcm == SoundPcm::OnDemand) {
        if (desc->music) {
            sound.clips.push_back(RenderLater(name, "", std::move(desc->loop), RenderMusic));
        } else {
            for (size_t i = 0; i < desc->clips.size(); ++i)
                sound.clips.push_back(RenderLater(
                    name, desc->clips.size() > 1 ? "clips[" + std::to_string(i) + "]" : "",
                    std::move(desc->clips[i]), RenderEffect));
        }
    } else if (desc->music) {
        auto clip = RenderMusic(desc->loop);
        LimitPeak(clip, "", errors);
        sound.clips.emplace_back(std::make_shared<const SoundClip>(std::move(clip)));
    } else {
        for (size_t i = 0; i < desc->clips.size(); ++i) {
            auto clip = RenderEffect(desc->clips[i]);
            LimitPeak(clip, desc->clips.size() > 1 ? "clips[" + std::to_string(i) + "]" : "",
                      errors);
            sound.clips.emplace_back(std::make_shared<const SoundClip>(std::move(clip)));
        }
    }
    sounds_[name] = std::move(sound);
    return true;
}

const Sound* SoundBank::Find(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (auto& [name, sound] : sounds_)
        names.push_back(name);
    return names;
}

}  // namespace engine
