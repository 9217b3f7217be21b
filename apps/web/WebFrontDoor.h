// The game in a browser page: WebGL 2 on the page's canvas, touch and mouse as the finger, the page's own
// frame loop calling the shared step, the tab going to the background as the application's pause, and the
// data folder in the browser's storage. Started once the storage is loaded; lives to the end of the page.
#pragma once

#include <string>

namespace web {

// Starts the game on the page's "#canvas", one step a browser task; the steps that need the data folder wait
// for StorageMounted. `storageProblem` is empty when the data folder is kept by the browser, or says why it
// lives in memory only.
void BeginStart();
void StorageMounted(const std::string& storageProblem);
// The next step of the start, each in a task of its own.
void RunStartStep();

// The state the page's tests read (window.ringfall.state()): the scene, the attempt, the HUD's texts, the
// stored level and coins, whether the game is paused and the storage persistent, as JSON.
std::string StateJson();

// Plays the recorded session in that file again in place of the game, on its own clock, drawing nothing;
// returns
// {"matches", "verdict", "hash", "frames", "lines"} as JSON (window.ringfall.replay(text)).
std::string Replay(const std::string& recordingPath);

// Another tab takes the game over: this one stops, writes its store back, then tells the page (which lets the
// game's lock go). Saves nothing after that.
void HandOver();

// The bot plays in the player's place from the next frame on (window.ringfall.autoplay(true)), or stops.
void SetAutoplay(bool on);

} // namespace web
