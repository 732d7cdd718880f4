// A task file of a test's own, in a new folder under /tmp that goes with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

class TaskFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/chronalis-tasks-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_path = m_dir + "/tasks.txt";
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    void Write(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::string m_dir;
    std::string m_path;
};
