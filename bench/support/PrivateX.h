// For benchmarks that run the program on an X server of their own: a private Xvfb with a
// connection that watches the root window for maps, and a start with extra environment.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/support/Processes.h"

namespace pixlor::bench {

// Starts the program with extraEnv over this process's environment.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    // The overriding entries go first, and an inherited variable is kept only if no entry of
    // extraEnv starts with its name and '='. Passing DISPLAY=:7 therefore replaces the inherited
    // DISPLAY instead of adding a second one.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        const std::string name = var.substr(0, var.find('='));
        if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return x.rfind(name + "=", 0) == 0; }))
            env.push_back(var);
    }
    // envp points into the strings of env, which stay alive until SpawnQuiet has returned.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    return SpawnQuiet(args, envp.data());
}

// A private X server and a connection that watches the root window for maps.
class PrivateX {
public:
    // Xvfb picks a free display itself. Through -displayfd it writes the display number and a
    // newline to the write end of the pipe, which it inherits; its stderr goes to /dev/null. Ok()
    // becomes true only after the number is read, the connection opens and the root's event mask
    // is set.
    PrivateX()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            server_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its own write end, so if Xvfb exits without writing, read sees end of
        // file instead of blocking.
        close(fds[1]);
        char buf[32] = {};
        ssize_t got = 0, n = 0;
        while (got < ssize_t(sizeof buf - 1) && (n = read(fds[0], buf + got, sizeof buf - 1 - size_t(got))) > 0) {
            got += n;
            if (buf[got - 1] == '\n')
                break;
        }
        close(fds[0]);
        if (server_ < 0 || got <= 0)
            return;
        // The trailing newline is dropped, so "3\n" becomes the display ":3".
        display_ = ":" + std::string(buf, size_t(got - 1));
        conn_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        // SubstructureNotify on the root reports MapNotify for every child of the root, which
        // means every top-level window.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
        ok_ = true;
    }
    ~PrivateX()
    {
        if (conn_)
            xcb_disconnect(conn_);
        // The server is stopped with SIGTERM and reaped, so no Xvfb is left running or unreaped.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    bool Ok() const { return ok_; }
    const std::string& Display() const { return display_; }

    // A round trip comes first, so every event the server sent before it has arrived; then all
    // queued events are thrown away. A map left over from an earlier program therefore cannot
    // satisfy the next WaitForMap.
    void Drain()
    {
        xcb_aux_sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
            free(e);
    }

    // Waits for the first top-level window to map: its size, false on a time-out.
    bool WaitForMap(int& width, int& height, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
        while (std::chrono::steady_clock::now() < end) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                // The high bit marks events sent with SendEvent, and masking it lets those count
                // too. Override-redirect windows, such as menus and tooltips, are skipped.
                const bool map = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                const xcb_window_t w = m->window;
                const bool top = map && !m->override_redirect;
                free(e);
                if (top) {
                    // A failed geometry request gives a size of 0 x 0 but still counts as a map.
                    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
                    width = g ? g->width : 0;
                    height = g ? g->height : 0;
                    free(g);
                    return true;
                }
            }
            if (xcb_connection_has_error(conn_))
                return false;
            // Sleeps until the connection has data or 50 ms pass, so the deadline is checked at
            // least that often.
            poll(&p, 1, 50);
        }
        return false;
    }

private:
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

    pid_t server_ = -1;
    std::string display_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    bool ok_ = false;
};

} // namespace pixlor::bench
