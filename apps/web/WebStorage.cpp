#include "apps/web/WebStorage.h"

#include <emscripten.h>
#include <string_view>
#include <sys/stat.h>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/FilePreferenceStore.h"
#include "platform/JsonLinesAnalytics.h"

namespace web {

namespace {

// The storage of the game running in the page, kept by its engine: a write-back that ends after that game has
// gone finds no storage instead of a destroyed one.
struct CurrentStorage final : engine::EngineAttachment {
    WebStorage* storage = nullptr;
};

void MakeCurrent(WebStorage* storage) {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
        e->services.Get<CurrentStorage>().storage = storage;
    }
}

// Set before any engine runs: the game starts once the folder is mounted.
std::function<void(const std::string&)> mounted;

std::string Folder(const char* file) {
    return std::string(WebStorage::FOLDER) + "/" + file;
}

// The files' paths, made once so that the check after each frame allocates nothing.
const std::string& PreferencesPath() {
    static const std::string path = Folder(platform::FilePreferenceStore::FILE_NAME);
    return path;
}

const std::string& AnalyticsPath() {
    static const std::string path = Folder(platform::JsonLinesAnalytics::FILE_NAME);
    return path;
}

unsigned long long FileMark(const std::string& path) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) {
        return 0;
    }
    // A replaced file has a new inode; an appended one a new size.
    return (static_cast<unsigned long long>(s.st_ino) << 32) ^ static_cast<unsigned long long>(s.st_size);
}

} // namespace

extern "C" {

// From the page's script, once IndexedDB has been read into the folder (or could not be).
EMSCRIPTEN_KEEPALIVE void RingfallStorageMounted(const char* error) {
    auto ready = std::exchange(mounted, nullptr);
    if (ready) {
        ready(error != nullptr ? error : "");
    }
}

EMSCRIPTEN_KEEPALIVE void RingfallStorageWritten(const char* error) {
    if (web::WebStorage* storage = web::WebStorage::Current()) {
        storage->OnWritten(error != nullptr ? error : "");
    }
}

} // extern "C"

// clang-format off
EM_JS(void, MountIndexedDb, (const char* folder), {
    var path = UTF8ToString(folder);
    var done = function(error) {
        var text = error ? String(error.message || error.name || error) : "";
        var size = lengthBytesUTF8(text) + 1;
        var buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        _RingfallStorageMounted(buffer);
        _free(buffer);
    };
    try {
        FS.mkdir(path);
        // Without IndexedDB (some private modes) IDBFS would stop the program: the folder stays in memory.
        if (typeof indexedDB === "undefined" || !indexedDB) {
            done("this browser offers no IndexedDB here");
            return;
        }
        FS.mount(IDBFS, {}, path);
        FS.syncfs(true, function(error) {
            // The generation of the store this tab starts from: every write-back adds one.
            try {
                Module["ringfallGeneration"] = Number(FS.readFile(path + "/generation", {encoding: "utf8"})) || 0;
            } catch (e) {
                Module["ringfallGeneration"] = 0;
            }
            done(error);
        });
    } catch (e) {
        done(e);
    }
});

// Writes the folder back unless the browser holds a newer store than the one this tab started from (another tab
// has written since): a tab never writes an older store over a newer one.
EM_JS(void, WriteIndexedDb, (const char* folder), {
    var path = UTF8ToString(folder);
    var done = function(error) {
        var text = error ? String(error.message || error.name || error) : "";
        var size = lengthBytesUTF8(text) + 1;
        var buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        _RingfallStorageWritten(buffer);
        _free(buffer);
    };
    var generationFile = path + "/generation";
    var write = function(stored) {
        var mine = Module["ringfallGeneration"] || 0;
        if (stored > mine) {
            done("STALE: another tab has saved newer progress (generation " + stored + ", this tab's " + mine + ")");
            return;
        }
        try {
            Module["ringfallGeneration"] = mine + 1;
            FS.writeFile(generationFile, String(mine + 1));
            FS.syncfs(false, done);
        } catch (e) {
            done(e);
        }
    };
    try {
        var request = indexedDB.open(path);
        request.onerror = function() { done(request.error || "IndexedDB cannot be opened"); };
        request.onsuccess = function() {
            var db = request.result;
            try {
                var get = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get(generationFile);
                get.onsuccess = function() {
                    db.close();
                    var entry = get.result;
                    write(entry && entry.contents ? Number(new TextDecoder().decode(entry.contents)) || 0 : 0);
                };
                get.onerror = function() { db.close(); done(get.error || "the store cannot be read"); };
            } catch (e) {
                db.close();
                done(e);
            }
        };
    } catch (e) {
        done(e);
    }
});
// clang-format on

void WebStorage::Mount(std::function<void(const std::string& problem)> ready) {
    mounted = std::move(ready);
    MountIndexedDb(FOLDER);
}

WebStorage::~WebStorage() {
    if (Current() == this) {
        MakeCurrent(nullptr);
    }
}

WebStorage* WebStorage::Current() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e != nullptr ? e->services.Get<CurrentStorage>().storage : nullptr;
}

unsigned long long WebStorage::Fingerprint() const {
    return FileMark(PreferencesPath()) * 31 + FileMark(AnalyticsPath());
}

void WebStorage::AfterFrame() {
    MakeCurrent(this);
    if (persistent && Fingerprint() != written) {
        WriteBack();
    }
}

void WebStorage::WriteBack() {
    MakeCurrent(this);
    if (!persistent) {
        return;
    }
    if (writing) {
        // One write-back at a time: the next starts when this one ends, with whatever changed meanwhile.
        again = true;
        return;
    }
    writing = true;
    written = Fingerprint();
    WriteIndexedDb(FOLDER);
}

void WebStorage::OnWritten(const std::string& error) {
    writing = false;
    if (!error.empty()) {
        persistent = false;
        again = false;
        if (!reported) {
            reported = true;
            constexpr std::string_view STALE = "STALE: ";
            if (error.starts_with(STALE)) {
                engine::Log::Warning(error.substr(STALE.size()) +
                                     ": this tab no longer saves, so that the newer progress stays");
            } else {
                engine::Log::Warning("browser storage refused the game's data (" + error +
                                     "): progress is kept for this visit only");
            }
        }
        Settled();
        return;
    }
    if (std::exchange(again, false)) {
        WriteBack();
        return;
    }
    Settled();
}

void WebStorage::WhenSettled(std::function<void()> then) {
    if (!writing && !again) {
        then();
        return;
    }
    settled = std::move(then);
}

void WebStorage::Settled() {
    if (auto then = std::exchange(settled, nullptr)) {
        then();
    }
}

} // namespace web
