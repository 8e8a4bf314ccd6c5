// The program's own math/Vector3.h, of another shape than the framework's. A framework header
// that reached it instead of its own would find no ::Vector3 with x, y and z.
#pragma once

namespace program {
struct Vector3 {
  double values[3];
};
}  // namespace program
