#pragma once
// The mouse's shooting patterns ("guns") as files: four guns of thirty bullets, each bullet
// six macro events in the gun's file (a left click, a horizontal and a vertical move that
// compensate the recoil and carry the bullet's delay, two zero moves). The editor, the
// command line and the device's download read and write them through this one model.
// Pure: documents in, documents out; the callers own the files.

#include <json/value.h>

#include <string>

namespace rerov::shoot {

inline constexpr int kGunCount = 4;
inline constexpr int kBulletCount = 30;
inline constexpr int kEventsPerBullet = 6;
inline constexpr int kPatternEvents = kBulletCount * kEventsPerBullet;  // 180
// A move's distance is one byte on the device, a delay 16 bits.
inline constexpr int kMaxDistance = 255;
inline constexpr int kMaxDelay = 65535;

/// One bullet as the editor shows it.
struct Bullet {
    int x = 0;          // horizontal distance, 0..kMaxDistance
    bool left = false;  // the horizontal move goes left (else right)
    int y = 0;          // vertical distance, 0..kMaxDistance
    bool up = false;    // the vertical move goes up (else down)
    int delay = 0;      // ms after the shot, 0..kMaxDelay
    bool operator==(const Bullet&) const = default;
};

/// The file name of gun `gun` (0..3): "ShootData_<gun>.Shoot".
std::string ShootFileName(int gun);
/// `gun` kept within 0..3, `bullet` within 0..29.
int ClampGun(int gun);
int ClampBullet(int bullet);

/// Bullet `bullet` (clamped) of `document`: the direction and distance of its horizontal
/// move (element 6b + 2), its vertical move and delay (6b + 3). Missing or odd members read
/// as 0 / right / down.
Bullet ReadBullet(const Json::Value& document, int bullet);

/// Writes the six events of bullet `bullet` (clamped) into `document`'s "Events", the
/// distances and the delay clamped to what the device takes. Other members and other
/// bullets stay as they are; a document that is not an object becomes one, and a short
/// "Events" is filled with zero moves up to the bullet.
void WriteBullet(Json::Value& document, int bullet, const Bullet& value);

/// A shooting pattern a button can be bound to: its name ("" when its file gives none), and
/// whether its file holds a pattern at all (a button is never bound to one that does not).
struct PatternChoice {
    std::string name;
    bool usable = false;
    bool operator==(const PatternChoice&) const = default;
};

/// The name a pattern file gives its pattern ("Name"), "" when it gives none.
std::string PatternName(const Json::Value& document);

/// Empty when `document` is a shooting pattern: an object whose "Events" is an array of at
/// least kPatternEvents events (objects with "Action", "Button", "Delay" and "Type");
/// otherwise what is wrong with it, for the user.
std::string PatternProblem(const Json::Value& document);

}  // namespace rerov::shoot
