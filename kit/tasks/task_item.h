#pragma once
// One task of the flight's ordered task list: authored data, plus three fields (isDone,
// isAssigned, Amount) that the task manager overwrites from the store and then keeps in memory.
//
// Scene files list tasks inline under TaskManager.Tasks, with these field names:
//   { "ID": 12, "Title": "Doors", "Description": "Shut every door", "Icon": "icon_door",
//     "CoinAmount": 20, "ObjectiveName": "Close", "TotalAmount": 3, "NextTaskIDToAssign": 13,
//     "ShowMarker": true, "MarkerName": "Door_Front",
//     "Starting_Object": "Cabin", "Starting_Event_Name": "LightsOn",
//     "End_Object": "Cabin", "End_Event_Name": "LightsOff" }
#include <memory>
#include <string>

#include "engine/core/registry.h"

namespace engine {
class Sprite;
}

namespace Corvale {

struct TaskItem {
    std::string Starting_Object;      // object notified when the task is assigned ("" = none)
    std::string Starting_Event_Name;  // its method, called with no argument
    int ID = 0;                       // unique; also the order in which tasks may be worked
    std::string Title;
    std::string Description;
    std::shared_ptr<engine::Sprite> Icon;
    bool isDone = false;      // run-time, from "Task<ID>"
    bool isAssigned = false;  // run-time, from "TaskAssigned<ID>"
    int CoinAmount = 0;       // paid when finished; 0 or less pays nothing
    bool ShowMarker = false;  // point the HUD arrow at MarkerName while open
    std::string MarkerName;
    int Amount = 1;       // run-time: actions still needed, from "Task_Amount<ID>"
    int TotalAmount = 1;  // actions needed in all
    std::string ObjectiveName;  // the reported word that counts this task (exact match)
    std::string End_Object;     // object notified when the task is finished ("" = none)
    std::string End_Event_Name;
    int NextTaskIDToAssign = 0;  // assigned after this one is finished; 0 = none

    static void BindRecord(engine::RecordBinder<TaskItem>& b);
};

}  // namespace Corvale
