// The wireless module against the fake Nimbrel (sim/nimbrel) in a sandbox
// root: the fake's scenario is written before each step, and what it was
// sent is read back from its own log, never from the module.
#pragma once

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "connectivity/connection_table.h"
#include "connectivity/wireless_monitor.h"
#include "connectivity/wireless_operations.h"
#include "tests/support/sandbox_root.h"

namespace nimbreltest {

// One event of the fake's log.
struct Event {
    std::string event;
    int pid = 0;
    std::string line;               // "line" events: the command line received
    std::vector<std::string> argv;  // "start" events
    bool ignored = false;           // "term" events
};

inline std::vector<Event> ReadLog(const std::string& path)
{
    std::vector<Event> events;
    std::istringstream in(qvtest::read_file(path));
    std::string text;
    while (std::getline(in, text)) {
        cJSON* object = cJSON_Parse(text.c_str());
        if (!object)
            continue;
        Event e;
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, "event");
        e.event = cJSON_IsString(item) ? item->valuestring : "";
        item = cJSON_GetObjectItemCaseSensitive(object, "pid");
        e.pid = cJSON_IsNumber(item) ? item->valueint : 0;
        item = cJSON_GetObjectItemCaseSensitive(object, "line");
        e.line = cJSON_IsString(item) ? item->valuestring : "";
        item = cJSON_GetObjectItemCaseSensitive(object, "ignored");
        e.ignored = cJSON_IsTrue(item);
        const cJSON* arg = nullptr;
        cJSON_ArrayForEach(arg, cJSON_GetObjectItemCaseSensitive(object, "argv"))
        {
            if (cJSON_IsString(arg))
                e.argv.push_back(arg->valuestring);
        }
        events.push_back(e);
        cJSON_Delete(object);
    }
    return events;
}

// A generous deadline: a busy machine may be many times slower than an idle one.
inline bool WaitFor(const std::function<bool()>& condition, int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

class NimbrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
        Scenario(R"({"answers":[]})");
    }
    void TearDown() override { ShutdownWireless(); }

    void Scenario(const std::string& json) { qvtest::write_file(root.at("/var/lib/nimbrel/scenario.json"), json); }

    std::vector<Event> Events() const { return ReadLog(root.at("/var/log/nimbrel.jsonl")); }
    std::vector<Event> EventsOf(const std::string& name) const
    {
        std::vector<Event> kept;
        for (const auto& e : Events())
            if (e.event == name)
                kept.push_back(e);
        return kept;
    }
    // The command lines the fake received, in order.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& e : EventsOf("line"))
            lines.push_back(e.line);
        return lines;
    }
    size_t Starts() const { return EventsOf("start").size(); }

    // Calls an operation again and again with the same arguments, as the
    // screens do, until it is no longer pending.
    static uint8_t Answer(const std::function<uint8_t()>& operation)
    {
        uint8_t rc = 255;
        (void)WaitFor([&] { return (rc = operation()) != 255; });
        return rc;
    }

    static int32_t WiFiError()
    {
        int32_t error = -1;
        EXPECT_EQ(WiFiGetError(&error), 0);
        return error;
    }
    static std::string WiFiMessage()
    {
        const char* message = nullptr;
        EXPECT_EQ(WiFiGetErrorMessage(&message), 0);
        return message ? message : "";
    }
    static int32_t BLError()
    {
        int32_t error = -1;
        EXPECT_EQ(BLGetError(&error), 0);
        return error;
    }

    qvtest::SandboxRoot root;
};

}  // namespace nimbreltest
