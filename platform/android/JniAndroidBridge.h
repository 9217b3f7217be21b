// The Android bridge over JNI. It works through the Java VM's function table only, so it needs the JNI
// headers but no JVM library at link time: on Android the VM comes from the app, on the desktop from a test's
// own JVM.
#pragma once

#include <jni.h>
#include <string>
#include <vector>

#include "platform/android/AndroidBridge.h"

namespace platform {

class JniAndroidBridge final : public AndroidBridge {
public:
    // Our engine's Android-side class that keeps the running activity in a static field.
    static constexpr const char* PLAYER_CLASS = "org/ringfall/engine/EnginePlayer";
    static constexpr const char* CURRENT_ACTIVITY_FIELD = "currentActivity";
    static constexpr const char* CURRENT_ACTIVITY_SIGNATURE = "Landroid/app/Activity;";
    static constexpr const char* GET_SYSTEM_SERVICE_SIGNATURE = "(Ljava/lang/String;)Ljava/lang/Object;";
    static constexpr const char* VIBRATE_SIGNATURE = "(J)V";
    static constexpr const char* CANCEL_SIGNATURE = "()V";

    // Every call must come from a thread attached to vm (the game's main thread is); the bridge must be
    // destroyed before the VM. playerClass is in JNI's slash form.
    explicit JniAndroidBridge(JavaVM* vm, std::string playerClass = PLAYER_CLASS);
    // Releases every object the bridge handed out.
    ~JniAndroidBridge() override;
    JniAndroidBridge(const JniAndroidBridge&) = delete;
    JniAndroidBridge& operator=(const JniAndroidBridge&) = delete;

    AndroidObject FindPlayerClass() override;
    AndroidObject GetCurrentActivity(AndroidObject playerClass) override;
    AndroidObject GetSystemService(AndroidObject activity, std::string_view name) override;
    void CallVibrate(AndroidObject vibrator, std::int64_t milliseconds) override;
    void CallCancel(AndroidObject vibrator) override;

private:
    JNIEnv& Env() const;
    // Turns a local reference into a handle the bridge keeps until it is destroyed.
    AndroidObject Keep(JNIEnv& env, jobject local);
    // The vibrator's methods, looked up once per vibrator rather than on every smashed ring.
    void LookUpVibratorMethods(JNIEnv& env, jobject vibrator);

    JavaVM* vm;
    std::string playerClassName;
    std::vector<jobject> kept; // global references
    jobject methodsOwner = nullptr;
    jmethodID vibrateMethod = nullptr;
    jmethodID cancelMethod = nullptr;
};

} // namespace platform
