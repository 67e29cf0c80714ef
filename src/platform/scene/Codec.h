#pragma once
// Reads and writes one type of value as JSON. Each kind a field may hold has a specialisation:
//
//   template <> struct Codec<Vec3> {
//       static Json Write(Vec3 v);
//       static void Read(const Json& j, Vec3& v, const ValueContext& ctx);  // throws FieldError
//   };
//
// A kind that holds references adds `static void Remap(V& v, const RefMap& map)`, which
// redirects them into a copied tree.
//
// The built-in ones come by family: ValueCodecs, MathCodecs, ReferenceCodecs, ListCodecs, and
// the codec of described records in Describer. A kind with no codec in sight fails to compile
// rather than falling back to another.

#include "platform/scene/Json.h"
#include "platform/scene/RefMap.h"

namespace platform {

class ValueContext;

template <class T, class Enable = void>
struct Codec;

template <class T>
concept HasRemap = requires(T& v, const RefMap& m) { Codec<T>::Remap(v, m); };

}  // namespace platform
