#pragma once
// What a class declares to be reflected: its fields and operations for the content loader,
// template copies and the console. The header declares the hook only,
//
//   static void Describe(platform::Describer<WeaponRecord>& d);
//
// and the source file that defines it includes "platform/scene/Describer.h" and the codecs of
// the kinds its fields hold.

namespace platform {

template <class T>
class Describer;

template <class T>
concept Describable = requires(Describer<T>& d) { T::Describe(d); };

}  // namespace platform
