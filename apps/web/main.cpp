// The ringfall page's program: loads the data folder from the browser's storage, then starts the game. The
// page (web/shell.html) keeps running it after main returns.
#include <cstdlib>

#include "apps/web/WebFrontDoor.h"
#include "apps/web/WebStorage.h"

int main() {
    // The content is packaged into the page's file system at /content.
    setenv("RINGFALL_CONTENT_DIR", "/content", 0);
    web::WebStorage::Mount([](const std::string& problem) { web::StartGame(problem); });
    return 0;
}
