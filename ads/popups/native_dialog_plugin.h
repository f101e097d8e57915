#pragma once
// The native-dialog facility: modal dialogs with a title, a message and one or two buttons,
// drawn on top of the game with the engine's interface elements. When a button is pressed the
// dialog goes and the facility reports the button's index as decimal text ("0" for the first,
// "1" for the second) to a report method of a scene object named by the dialog kind, through
// call by name; that object's own component decides what the press means.
//
// It also opens web pages and the store's rating page through the platform's URL opener.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

class NativeDialogPlugin {
public:
    static NativeDialogPlugin& Of(engine::World& world) { return world.State<NativeDialogPlugin>(); }

    struct Dialog {
        std::string title, message;
        std::vector<std::string> buttons;
        std::string reportObject, reportMethod;
        engine::Ref<engine::GameObject> view;  // the drawn dialog
    };

    // Runs one of the facility's operations by name: "ShowDialogPopup", "ShowUpdatePopup" and
    // "ShowRatePopup" take (title, message, first, second), "ShowMessagePopup" (title, message,
    // button), "OpenWebPage" and "OpenAppRatingPage" (url). False, with the reason in `error`,
    // for an unknown operation or the wrong number of arguments.
    bool Call(engine::World& world, const std::string& method, const std::vector<std::string>& args, std::string& error);

    // The dialogs on screen, oldest first.
    const std::vector<Dialog>& open() const { return open_; }
    // Presses a button of the newest dialog, as the player would. False when there is none.
    bool Press(engine::World& world, int buttonIndex);

private:
    void Show(engine::World& world, Dialog d);
    void OnPressed(engine::World& world, engine::GameObject* view, int index);

    std::vector<Dialog> open_;
};
