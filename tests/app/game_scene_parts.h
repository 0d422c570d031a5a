// For simulated runs in tests: completes the shipped game scene with the board's managers
// and the links from the board and the session to the pages, wherever the scene does not
// bring them itself yet. Each part is added only when it is missing, so once the scene has
// them all this does nothing and the runs play the scene exactly as shipped.
#pragma once

namespace engine {
class Scene;
}

namespace app_test {

void CompleteGameScene(engine::Scene& scene);

}  // namespace app_test
