// The ringfall page's program: starts the game while the data folder is loaded from the browser's storage.
// The page (web/shell.html) keeps running it after main returns.
#include <cstdlib>

#include "apps/web/WebFrontDoor.h"
#include "apps/web/WebStorage.h"

int main() {
    // The content is packaged into the page's file system at /content.
    setenv("RINGFALL_CONTENT_DIR", "/content", 0);
    web::BeginStart();
    web::WebStorage::Mount([](const std::string& problem) { web::StorageMounted(problem); });
    return 0;
}
