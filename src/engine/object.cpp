#include "engine/object.h"

#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The tokens, made in blocks and handed out again as they come back, last back first out:
// the objects of a board, made together, get tokens next to each other, and a chip that
// replaces a burst one reuses a token that is still in the cache. Objects are made and
// destroyed on more than one thread (each test or run has its scene), so the store is
// locked; only making and freeing a token takes the lock, never reading or copying one.
class TokenStore {
  public:
    LifeToken* Take() {
        std::lock_guard lock(mutex_);
        if (free_.empty()) {
            blocks_.push_back(std::make_unique<LifeToken[]>(kBlock));
            LifeToken* block = blocks_.back().get();
            // Handed out from the start of the block on.
            for (size_t i = kBlock; i-- > 0;)
                free_.push_back(&block[i]);
        }
        LifeToken* token = free_.back();
        free_.pop_back();
        return token;
    }
    void Give(LifeToken* token) {
        std::lock_guard lock(mutex_);
        free_.push_back(token);
    }

  private:
    static constexpr size_t kBlock = 512;
    std::mutex mutex_;
    std::vector<std::unique_ptr<LifeToken[]>> blocks_;
    std::vector<LifeToken*> free_;
};

// Never destroyed: handles held by static objects let go of their tokens at exit, after
// any store of static duration would already be gone.
TokenStore& Store() {
    static TokenStore* store = new TokenStore;
    return *store;
}

}  // namespace

constinit LifeToken LifeToken::none_{false};

LifeToken* LifeToken::Make() {
    LifeToken* token = Store().Take();
    *token = LifeToken();
    return token;
}

void LifeToken::Free(LifeToken* token) {
    Store().Give(token);
}

}  // namespace engine
