#pragma once
// The records the game stores. Field order is the stored order.
#include <string>
#include <vector>

#include "platform/storage/SaveRecord.h"

namespace nw {

// Under "Settings".
struct SaveTypeSettings {
    int _Difficulty = 2;
    int _Graphics = 2;
};
NW_SAVE_RECORD(SaveTypeSettings, _Difficulty, _Graphics)

// Under "Savegame_N/SaveGame".
struct SaveTypeGame {
    std::string _Date;   // "d.M.yyyy"
    std::string _Time;   // "hh:mm", 12-hour clock, no AM/PM
    std::string _Scene;  // the scene that was active when saved
    int _Stage = 0;      // stored only
};
NW_SAVE_RECORD(SaveTypeGame, _Date, _Time, _Scene, _Stage)

// Under "Savegame_N/Player". Only HP and Ammunition are read back.
struct SaveTypePlayer {
    Vec3 _PlayerPosition;
    Vec3 _BodyRotation;
    Vec3 _HeadRotation;
    int HP = 4;
    int Ammunition = 0;
};
NW_SAVE_RECORD(SaveTypePlayer, _PlayerPosition, _BodyRotation, _HeadRotation, HP, Ammunition)

// Declared for per-object state; nothing writes or reads them yet.
struct SaveTypeDoor {
    std::string _ID;
    Vec3 _Position;
    Vec3 _Rotation;
    bool _Locked = false;
    int _DoorStatus = 0;
};
NW_SAVE_RECORD(SaveTypeDoor, _ID, _Position, _Rotation, _Locked, _DoorStatus)

struct SaveTypeDrawer {
    std::string _ID;
    Vec3 _Position;
    bool _Locked = false;
    bool _State = false;
};
NW_SAVE_RECORD(SaveTypeDrawer, _ID, _Position, _Locked, _State)

struct SaveTypeEnable {
    std::string _ID;
    bool _State = false;
};
NW_SAVE_RECORD(SaveTypeEnable, _ID, _State)

struct SaveTypeEnemy {
    std::string _ID;
    Vec3 _Position;
    Vec3 _Rotation;
    int _HP = 0;
    bool _Alive = true;
    int _FollowRange = 0;
    int _OriginalFollowRange = 0;
};
NW_SAVE_RECORD(SaveTypeEnemy, _ID, _Position, _Rotation, _HP, _Alive, _FollowRange, _OriginalFollowRange)

struct SaveTypeEvent {
    std::string _ID;
    bool _State = false;
};
NW_SAVE_RECORD(SaveTypeEvent, _ID, _State)

struct SaveTypeItem {
    std::string _ID;
    bool _State = false;
};
NW_SAVE_RECORD(SaveTypeItem, _ID, _State)

struct SaveTypeMoving {
    std::string _ID;
    Vec3 _Position;
    Vec3 _Rotation;
};
NW_SAVE_RECORD(SaveTypeMoving, _ID, _Position, _Rotation)

struct SaveTypeSwitch {
    std::string _ID;
    bool _Locked = false;
};
NW_SAVE_RECORD(SaveTypeSwitch, _ID, _Locked)

}  // namespace nw
