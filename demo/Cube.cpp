// The cube: 36 non-indexed vertices in one static-draw buffer, described by one vertex array.
#include "demo/Cube.h"

#include <cstddef>

#include "demo/Demo.h"
#include "gl/GLFunctions.h"

namespace {

Vertex g_cubeVertices[36];

void copy3(float* to, const float* from) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

void setVertex(Vertex& vertex, const float* position, const float* normal, const float* texCoord) {
  copy3(vertex.position, position);
  copy3(vertex.normal, normal);
  vertex.texCoord[0] = texCoord[0];
  vertex.texCoord[1] = texCoord[1];
}

// Corners counter-clockwise seen from outside, from the bottom-left; two triangles (c0, c1, c2)
// and (c0, c2, c3), both front-facing under the default winding rule.
void addCubeFace(int first, const float* c0, const float* c1, const float* c2, const float* c3,
                 const float* normal, const float* t0, const float* t1, const float* t2,
                 const float* t3) {
  Vertex* face = g_cubeVertices + first;
  setVertex(face[0], c0, normal, t0);
  setVertex(face[1], c1, normal, t1);
  setVertex(face[2], c2, normal, t2);
  setVertex(face[3], c0, normal, t0);
  setVertex(face[4], c2, normal, t2);
  setVertex(face[5], c3, normal, t3);
}

void setAttribute(GLuint program, const char* name, GLint components, std::size_t offset) {
  glVertexAttribPointer(static_cast<GLuint>(glGetAttribLocation(program, name)), components,
                        GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  glEnableVertexAttribArray(static_cast<GLuint>(glGetAttribLocation(program, name)));
}

// Each face: its normal and its corners c0..c3 in the order addCubeFace takes them. For +Y the
// top edge is the one at z = -0.5, for -Y the one at z = 0.5, for the sides the one at y = 0.5.
struct CubeFace {
  float normal[3];
  float corners[4][3];
};

const CubeFace kCubeFaces[6] = {
    {{1, 0, 0},
     {{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
    {{-1, 0, 0},
     {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}}},
    {{0, 1, 0},
     {{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}}},
    {{0, -1, 0},
     {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}}},
    {{0, 0, 1},
     {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}},
    {{0, 0, -1},
     {{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}}},
};

// Every face carries the whole image once, upright as seen from outside.
const float kFaceTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

void Demo::buildCube() {
  for (int i = 0; i < 6; ++i) {
    const CubeFace& face = kCubeFaces[i];
    addCubeFace(6 * i, face.corners[0], face.corners[1], face.corners[2], face.corners[3],
                face.normal, kFaceTexCoords[0], kFaceTexCoords[1], kFaceTexCoords[2],
                kFaceTexCoords[3]);
  }

  glGenVertexArrays(1, &m_vertexArray);
  glBindVertexArray(m_vertexArray);
  glGenBuffers(1, &m_vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(g_cubeVertices), g_cubeVertices, GL_STATIC_DRAW);

  // An attribute the program does not use has location -1; GL rejects those two calls and the
  // others are still fed.
  setAttribute(m_program, "VertexPosition", 3, offsetof(Vertex, position));
  setAttribute(m_program, "VertexNormal", 3, offsetof(Vertex, normal));
  setAttribute(m_program, "VertexTexCoord", 2, offsetof(Vertex, texCoord));
  // The vertex array and the buffer stay bound.
}
