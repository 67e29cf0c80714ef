#pragma once
// Enumerations list their member names in value order to be read by name from content:
//   template <> struct platform::EnumNames<TypeOfWeapon> {
//       static constexpr std::array<std::string_view, 3> names{"Pistol", "Revolver", "Plasma"}; };
// The list sits right after the enumeration, so that every file that sees one sees the other;
// an enumeration without one reads and writes its numbers only.

#include <array>
#include <string_view>
#include <type_traits>

namespace platform {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

}  // namespace platform
