// Problems found in content (templates, clips, scenes, levels, language files): each names
// the file, the place inside it and the reason, and none of them stops the game.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ContentError {
    std::string file;
    std::string where;  // JSON path or line:column
    std::string reason;
    bool warning = false;

    // "assets/levels/007.json: slots[12].teleport: [4, 9] is not a cell of this level"
    std::string ToString() const;
};

class ContentErrors {
  public:
    explicit ContentErrors(std::string file = "") : file_(std::move(file)) {}

    void Add(std::string where, std::string reason) {
        list_.push_back({file_, std::move(where), std::move(reason), false});
    }
    void Warn(std::string where, std::string reason) {
        list_.push_back({file_, std::move(where), std::move(reason), true});
    }
    void SetFile(std::string file) { file_ = std::move(file); }
    const std::string& file() const { return file_; }

    bool hasErrors() const;
    const std::vector<ContentError>& list() const { return list_; }
    void Append(const ContentErrors& other) {
        list_.insert(list_.end(), other.list_.begin(), other.list_.end());
    }
    // Every problem, one per line.
    std::string ToString() const;

  private:
    std::string file_;
    std::vector<ContentError> list_;
};

}  // namespace engine
