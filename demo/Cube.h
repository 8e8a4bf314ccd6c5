// The cube's vertex record: also the layout of its GL buffer.
#pragma once

struct Vertex {
  float position[3];  // model space; every coordinate is -0.5 or 0.5
  float normal[3];    // outward unit normal of the face
  float texCoord[2];  // (0, 0) at a face's bottom-left corner seen from outside
};

static_assert(sizeof(Vertex) == 32, "the attribute offsets and the stride assume 32 bytes");
