// Demo::buildCube: the uploaded vertices and the attribute layout, read back from the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "demo/Cube.h"
#include "gl/GLFunctions.h"
#include "tests/demo/DemoHost.h"
#include "tests/support/GLTestContext.h"

namespace {

// Builds the cube in a real GL context and checks what the driver holds afterwards: the buffer's
// size and contents, and the attribute layout recorded in the vertex array. A test first loads a
// program into the demo, since attribute locations belong to a program, then calls buildCube and
// reads the buffer back. The read-back and the layout queries use whatever is currently bound, so
// they depend on buildCube leaving its array and buffer bound.
const char* const kAttributes[3] = {"VertexPosition", "VertexNormal", "VertexTexCoord"};

class CubeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_context.error(), ""); }
  void TearDown() override {
    // These tests load the program themselves and never call shutdown, so the fixture deletes it
    // while the context still exists.
    if (m_demo.m_program != 0) glDeleteProgram(m_demo.m_program);
  }

  // Builds the cube for the scene's own program and reads the buffer back.
  void buildWithContentProgram() {
    m_demo.m_program = m_demo.loadShaderProgram("Content/Shaders/phong_dir.vert",
                                                "Content/Shaders/phong_dir.frag");
    ASSERT_NE(m_demo.m_program, 0u);
    m_demo.buildCube();
    readBack();
  }

  // Reads the buffer bound to GL_ARRAY_BUFFER. If its size is not exactly that of 36 vertices,
  // nothing is copied and m_vertices keeps its zeros, so callers check m_bufferSize before they
  // trust the contents.
  void readBack() {
    GLint size = 0;
    getProcAddress<testgl::GetBufferParameteriv>("glGetBufferParameteriv")(GL_ARRAY_BUFFER,
                                                                           GL_BUFFER_SIZE, &size);
    m_bufferSize = size;
    if (size == static_cast<GLint>(sizeof(m_vertices))) {
      getProcAddress<testgl::GetBufferSubData>("glGetBufferSubData")(
          GL_ARRAY_BUFFER, 0, sizeof(m_vertices), m_vertices);
    }
  }

  // Queries the vertex array that is bound at the time of the call. The result stays -1 if the
  // driver writes nothing.
  static GLint attribute(GLuint index, GLenum name) {
    GLint value = -1;
    getProcAddress<testgl::GetVertexAttribiv>("glGetVertexAttribiv")(index, name, &value);
    return value;
  }

  GLTestContext m_context;
  // Declared after the context, so it is destroyed before it.
  DemoHost m_demo;
  GLint m_bufferSize = 0;
  Vertex m_vertices[36] = {};
};

bool samePosition(const Vertex& a, const Vertex& b) {
  return std::memcmp(a.position, b.position, sizeof(a.position)) == 0;
}

TEST_F(CubeTest, UploadsThirtySixVerticesWithTheFirstAndLastAsListed) {
  buildWithContentProgram();
  // 6 faces x 2 triangles x 3 corners = 36 vertices, each of 8 floats or 32 bytes: 36 x 32 = 1152.
  ASSERT_EQ(m_bufferSize, 1152);

  const Vertex& first = m_vertices[0];
  EXPECT_EQ(first.position[0], 0.5f);
  EXPECT_EQ(first.position[1], -0.5f);
  EXPECT_EQ(first.position[2], 0.5f);
  EXPECT_EQ(first.normal[0], 1.0f);
  EXPECT_EQ(first.normal[1], 0.0f);
  EXPECT_EQ(first.normal[2], 0.0f);
  EXPECT_EQ(first.texCoord[0], 0.0f);
  EXPECT_EQ(first.texCoord[1], 0.0f);

  const Vertex& last = m_vertices[35];
  EXPECT_EQ(last.position[0], 0.5f);
  EXPECT_EQ(last.position[1], 0.5f);
  EXPECT_EQ(last.position[2], -0.5f);
  EXPECT_EQ(last.normal[0], 0.0f);
  EXPECT_EQ(last.normal[1], 0.0f);
  EXPECT_EQ(last.normal[2], -1.0f);
  EXPECT_EQ(last.texCoord[0], 0.0f);
  EXPECT_EQ(last.texCoord[1], 1.0f);
}

TEST_F(CubeTest, EveryFaceIsAnOutwardCounterClockwiseUprightQuad) {
  buildWithContentProgram();
  ASSERT_EQ(m_bufferSize, 1152);

  // Face order +X, -X, +Y, -Y, +Z, -Z; "up" on each face as seen from outside.
  const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // The top and bottom faces have no natural up along Y, so their up vectors run along Z.
  const float ups[6][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
  // One entry per vertex in drawing order c0, c1, c2, c0, c2, c3, so the corners c0 and c2 appear
  // twice.
  const float texCoords[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};

  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(::testing::Message() << "face " << face);
    const Vertex* v = m_vertices + 6 * face;
    const float* n = normals[face];
    const float* up = ups[face];
    // c0, c1, c2, c0, c2, c3
    EXPECT_TRUE(samePosition(v[3], v[0]));
    EXPECT_TRUE(samePosition(v[4], v[2]));

    for (int i = 0; i < 6; ++i) {
      // A byte comparison, so a normal component of -0.0 would fail where == would accept it.
      EXPECT_EQ(std::memcmp(v[i].normal, n, sizeof(v[i].normal)), 0) << "vertex " << i;
      EXPECT_EQ(v[i].texCoord[0], texCoords[i][0]) << "vertex " << i;
      EXPECT_EQ(v[i].texCoord[1], texCoords[i][1]) << "vertex " << i;
      float onNormal = 0.0f;
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(std::fabs(v[i].position[k]), 0.5f) << "vertex " << i;
        onNormal += v[i].position[k] * n[k];
      }
      // The cube spans -0.5 to 0.5, so projecting a vertex on its outward normal must give +0.5; a
      // vertex on the opposite face would give -0.5.
      EXPECT_EQ(onNormal, 0.5f) << "vertex " << i << " lies on the face's outer plane";
      // s grows to the right and t to the top, seen from outside: upright, not mirrored.
      const float right[3] = {up[1] * n[2] - up[2] * n[1], up[2] * n[0] - up[0] * n[2],
                              up[0] * n[1] - up[1] * n[0]};
      float across = 0.0f, height = 0.0f;
      for (int k = 0; k < 3; ++k) {
        across += v[i].position[k] * right[k];
        height += v[i].position[k] * up[k];
      }
      // The right vector is up x normal. On the +X face that is (0, 1, 0) x (1, 0, 0) = (0, 0,
      // -1), so the first vertex (0.5, -0.5, 0.5) has across = -0.5, which matches s = 0. Its
      // height is -0.5, which matches t = 0.
      EXPECT_EQ(across, v[i].texCoord[0] - 0.5f) << "vertex " << i;
      EXPECT_EQ(height, v[i].texCoord[1] - 0.5f) << "vertex " << i;
    }

    for (int triangle = 0; triangle < 2; ++triangle) {
      const Vertex* t = v + 3 * triangle;
      float e1[3], e2[3];
      for (int k = 0; k < 3; ++k) {
        e1[k] = t[1].position[k] - t[0].position[k];
        e2[k] = t[2].position[k] - t[0].position[k];
      }
      const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                              e1[0] * e2[1] - e1[1] * e2[0]};
      // The cross product of two edges points towards the side from which the triangle looks
      // counter-clockwise. For the first +X triangle the edges are (0, 0, -1) and (0, 1, -1),
      // their product is (1, 0, 0), and the dot product with the normal is 1. A negative result
      // would mean a reversed winding, which back-face culling would remove.
      EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0.0f)
          << "triangle " << triangle << " is counter-clockwise from outside";
    }
  }
}

TEST_F(CubeTest, RecordsTheLayoutAndLeavesArrayAndBufferBound) {
  buildWithContentProgram();
  EXPECT_NE(m_demo.m_vertexArray, 0u);
  EXPECT_NE(m_demo.m_vertexBuffer, 0u);
  GLint bound = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(m_demo.m_vertexArray));
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(m_demo.m_vertexBuffer));

  const GLint components[3] = {3, 3, 2};
  // Three position floats take 12 bytes and three normal floats another 12, so texture coordinates
  // begin at 24 and the stride is 32.
  const std::size_t offsets[3] = {0, 12, 24};
  const auto pointer = getProcAddress<testgl::GetVertexAttribPointerv>("glGetVertexAttribPointerv");
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE(kAttributes[a]);
    const GLint location = glGetAttribLocation(m_demo.m_program, kAttributes[a]);
    // A missing attribute has location -1, which must not be cast to an unsigned index.
    ASSERT_GE(location, 0);
    const GLuint index = static_cast<GLuint>(location);
    EXPECT_EQ(attribute(index, testgl::VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribute(index, testgl::VERTEX_ATTRIB_ARRAY_SIZE), components[a]);
    EXPECT_EQ(attribute(index, testgl::VERTEX_ATTRIB_ARRAY_STRIDE), 32);
    EXPECT_EQ(attribute(index, testgl::VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
    EXPECT_EQ(attribute(index, testgl::VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
    EXPECT_EQ(attribute(index, testgl::VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
              static_cast<GLint>(m_demo.m_vertexBuffer));
    // Starts at 1 because the position's expected offset is 0; a query that wrote nothing would
    // otherwise pass.
    void* offset = reinterpret_cast<void*>(1);
    pointer(index, testgl::VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    EXPECT_EQ(reinterpret_cast<std::size_t>(offset), offsets[a]);
  }
}

TEST_F(CubeTest, ProgramWithoutNormalsStillGetsPositionsAndTexCoords) {
  std::filesystem::create_directories("TestFiles");
  const char vertexPath[] = "TestFiles/Cube_no_normal.vert";
  const char fragmentPath[] = "TestFiles/Cube_no_normal.frag";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the shader is loaded.
  std::ofstream(vertexPath, std::ios::binary)
      << "#version 130\nin vec3 VertexPosition;\nin vec2 VertexTexCoord;\nout vec2 TexCoord;\n"
         "void main() { TexCoord = VertexTexCoord; gl_Position = vec4(VertexPosition, 1.0); }\n";
  std::ofstream(fragmentPath, std::ios::binary)
      << "#version 130\nin vec2 TexCoord;\nout vec4 FragColor;\n"
         "void main() { FragColor = vec4(TexCoord, 0.0, 1.0); }\n";
  m_demo.m_program = m_demo.loadShaderProgram(vertexPath, fragmentPath);
  // Removed before the program is checked, so a failed load leaves no files behind.
  std::filesystem::remove(vertexPath);
  std::filesystem::remove(fragmentPath);
  ASSERT_NE(m_demo.m_program, 0u);
  // Confirms the situation under test: the program really has no normal attribute, so buildCube
  // has to cope with a location of -1.
  ASSERT_EQ(glGetAttribLocation(m_demo.m_program, "VertexNormal"), -1);

  m_demo.buildCube();
  readBack();
  EXPECT_EQ(m_bufferSize, 1152);
  for (const char* name : {"VertexPosition", "VertexTexCoord"}) {
    const GLint location = glGetAttribLocation(m_demo.m_program, name);
    ASSERT_GE(location, 0) << name;
    EXPECT_EQ(attribute(static_cast<GLuint>(location), testgl::VERTEX_ATTRIB_ARRAY_ENABLED),
              GL_TRUE)
        << name;
  }
}

}  // namespace
