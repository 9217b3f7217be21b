// The data folder of the page (preference store, analytics log) in the browser's IndexedDB: mounted and
// loaded before the game starts, written back after every frame that changed a file there and when the page
// goes to the background. Where the browser refuses storage (private mode, a full quota) the log says so and
// the game plays on with the folder in memory for this visit. The folder keeps a generation number that every
// write-back raises; a tab whose store is older than the browser's (another tab saved since) stops writing.
#pragma once

#include <functional>
#include <string>

namespace web {

class WebStorage {
public:
    // Where the folder is mounted.
    static constexpr const char* FOLDER = "/ringfall";

    WebStorage() = default;
    ~WebStorage();
    WebStorage(const WebStorage&) = delete;
    WebStorage& operator=(const WebStorage&) = delete;

    // Mounts the folder and loads it from IndexedDB, then calls `ready` on the main thread: with an empty
    // `problem` when the folder is backed by the browser, or with what went wrong when it is in memory only.
    static void Mount(std::function<void(const std::string& problem)> ready);

    // After a frame: writes the folder back when a file in it has changed since the last write.
    void AfterFrame();
    // Writes the folder back now (the page is going away or to the background).
    void WriteBack();

    // False once the browser has refused a write; the folder then lives in memory for this visit.
    bool Persistent() const { return persistent; }
    // True while a write-back is under way or due.
    bool Writing() const { return writing || again; }

    // Called from the page's script when a write-back has ended; `error` is empty on success.
    void OnWritten(const std::string& error);
    // The storage of the running engine's game, which its last frame or write-back made current; null with
    // none.
    static WebStorage* Current();
    void SetPersistent(bool value) { persistent = value; }

    // Calls `then` once no write-back is under way or due any more (at once when none is).
    void WhenSettled(std::function<void()> then);

private:
    void Settled();

    // What the folder's files look like now: changes when a file is replaced or grows.
    unsigned long long Fingerprint() const;

    unsigned long long written = 0;
    bool writing = false;
    bool again = false;
    bool persistent = true;
    bool reported = false;
    std::function<void()> settled;
};

} // namespace web
