#pragma once
// One row of the task panel. Rows are copies of the task manager's row template; each keeps the
// ID of its task. Hidden rows of finished tasks stay in the manager's list.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace Corvale {

class TaskItemUI : public engine::Component {
public:
    static void Bind(engine::Binder<TaskItemUI>& b);

    engine::Ref<engine::Text> Description;
    engine::Ref<engine::Text> Counter_Text;   // the remaining amount
    engine::Ref<engine::Image> Image;         // the task icon, later the tick
    engine::Ref<engine::Image> Counter_Image; // its object is shown only when a counter is needed
    engine::Ref<engine::Text> textHeading;    // the title (assigned rows only)
    int ID = 0;
};

}  // namespace Corvale
