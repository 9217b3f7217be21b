/*
 * Turns each bridge call into JNI lookups and calls on the current thread's environment. Objects
 * found on the way become global references, which double as the handles given to the caller: the
 * player class leads to the activity, the activity to the service, and that to the vibrator calls.
 * After a step that can raise a Java exception, the exception is cleared and rethrown as a C++ one
 * before further JNI work. The references are collected in `kept` and released by the destructor.
 */
#include "platform/android/JniAndroidBridge.h"

#include <stdexcept>
#include <utility>

namespace platform {
namespace {

// A handle is the global reference itself under another type, so the cast is all it takes. Null is
// refused here because JNI does not check for it and could crash the process.
jobject FromHandle(AndroidObject handle, const char* what) {
    if (handle == nullptr) {
        throw std::invalid_argument(std::string("Android bridge: no ") + what + " was given");
    }
    return reinterpret_cast<jobject>(handle);
}

// The Java exception's own text (its toString), for the C++ exception that carries it to the caller.
std::string Describe(JNIEnv& env, jthrowable throwable) {
    // Stays as the result when toString cannot be found, throws or returns null.
    std::string text = "an exception that cannot be described";
    jclass type = env.GetObjectClass(throwable);
    jmethodID toString = env.GetMethodID(type, "toString", "()Ljava/lang/String;");
    env.DeleteLocalRef(type);
    if (toString != nullptr) {
        auto described = static_cast<jstring>(env.CallObjectMethod(throwable, toString));
        // Reading the characters is not allowed while an exception is pending, so one thrown by
        // toString itself is ruled out first.
        if (described != nullptr && !env.ExceptionCheck()) {
            if (const char* chars = env.GetStringUTFChars(described, nullptr)) {
                text = chars;
                env.ReleaseStringUTFChars(described, chars);
            }
        }
        if (described != nullptr) {
            env.DeleteLocalRef(described);
        }
    }
    // Clears whatever the lookup or toString raised, so describing one failure does not leave a
    // second one pending.
    env.ExceptionClear();
    return text;
}

// A pending Java exception becomes a C++ exception, so the failure reaches the caller as the game's own
// errors do and the VM is left with nothing pending.
void ThrowIfPending(JNIEnv& env, const std::string& what) {
    if (!env.ExceptionCheck()) {
        return;
    }
    jthrowable throwable = env.ExceptionOccurred();
    // Must come before Describe, whose JNI calls are not allowed with an exception pending. The
    // local reference taken above keeps the throwable reachable.
    env.ExceptionClear();
    std::string description = Describe(env, throwable);
    // Released by hand because native code that does not return to Java has no frame exit to free
    // its local references.
    env.DeleteLocalRef(throwable);
    throw std::runtime_error("Android bridge: " + what + " failed: " + description);
}

} // namespace

JniAndroidBridge::JniAndroidBridge(JavaVM* javaVm, std::string playerClass)
    : vm(javaVm), playerClassName(std::move(playerClass)) {
    if (vm == nullptr) {
        throw std::invalid_argument("Android bridge: no Java VM was given");
    }
}

JniAndroidBridge::~JniAndroidBridge() {
    if (kept.empty()) {
        return;
    }
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return; // a detached thread cannot release them; the VM reclaims them when it goes
    }
    for (jobject reference : kept) {
        env->DeleteGlobalRef(reference);
    }
}

// The environment belongs to one thread, so it is fetched for each call and not stored. GetEnv
// does not attach a thread; a detached one gets the exception.
JNIEnv& JniAndroidBridge::Env() const {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || env == nullptr) {
        throw std::runtime_error("Android bridge: the calling thread is not attached to the Java VM");
    }
    return *env;
}

// The local reference is dropped whether or not the global one could be made. Each call adds an
// entry, so asking twice for the same activity gives two handles, both held until destruction.
AndroidObject JniAndroidBridge::Keep(JNIEnv& env, jobject local) {
    jobject global = env.NewGlobalRef(local);
    env.DeleteLocalRef(local);
    if (global == nullptr) {
        throw std::runtime_error("Android bridge: the Java VM has no room for another reference");
    }
    kept.push_back(global);
    return reinterpret_cast<AndroidObject>(global);
}

AndroidObject JniAndroidBridge::FindPlayerClass() {
    JNIEnv& env = Env();
    jclass type = env.FindClass(playerClassName.c_str());
    ThrowIfPending(env, "finding the player class " + playerClassName);
    // Covers a null class that came without a Java exception.
    if (type == nullptr) {
        throw std::runtime_error("Android bridge: the player class " + playerClassName + " was not found");
    }
    return Keep(env, type);
}

AndroidObject JniAndroidBridge::GetCurrentActivity(AndroidObject playerClass) {
    JNIEnv& env = Env();
    auto type = static_cast<jclass>(FromHandle(playerClass, "player class"));
    jfieldID field = env.GetStaticFieldID(type, CURRENT_ACTIVITY_FIELD, CURRENT_ACTIVITY_SIGNATURE);
    // A failed lookup gives a null field ID, which must not reach the read below.
    ThrowIfPending(env,
                   std::string("finding the field ") + CURRENT_ACTIVITY_FIELD + " of " + playerClassName);
    jobject activity = env.GetStaticObjectField(type, field);
    ThrowIfPending(env, std::string("reading ") + CURRENT_ACTIVITY_FIELD);
    if (activity == nullptr) {
        // Calling into a null activity would bring the whole process down; a missing activity is an error.
        throw std::runtime_error(std::string("Android bridge: ") + playerClassName + "." +
                                 CURRENT_ACTIVITY_FIELD + " holds no activity");
    }
    return Keep(env, activity);
}

AndroidObject JniAndroidBridge::GetSystemService(AndroidObject activity, std::string_view name) {
    JNIEnv& env = Env();
    jobject target = FromHandle(activity, "activity");
    // JNI needs a terminated string, which a string_view does not promise.
    const std::string serviceName(name);
    const std::string call = "getSystemService(\"" + serviceName + "\")";

    jclass type = env.GetObjectClass(target);
    jmethodID method = env.GetMethodID(type, "getSystemService", GET_SYSTEM_SERVICE_SIGNATURE);
    env.DeleteLocalRef(type);
    ThrowIfPending(env, "finding " + call);

    jstring argument = env.NewStringUTF(serviceName.c_str());
    ThrowIfPending(env, "making the argument of " + call);
    jobject service = env.CallObjectMethod(target, method, argument);
    // Deleting a local reference is allowed with an exception pending, so the argument is freed
    // before the check can throw.
    env.DeleteLocalRef(argument);
    ThrowIfPending(env, call);
    if (service == nullptr) {
        throw std::runtime_error("Android bridge: " + call + " returned no service");
    }
    return Keep(env, service);
}

void JniAndroidBridge::LookUpVibratorMethods(JNIEnv& env, jobject vibrator) {
    // Comparing raw references is enough: a kept global reference is not freed while the bridge
    // lives, so its value cannot come to mean another object. A second handle to the same vibrator
    // merely repeats the lookup.
    if (methodsOwner == vibrator) {
        return;
    }
    jclass type = env.GetObjectClass(vibrator);
    jmethodID vibrate = env.GetMethodID(type, "vibrate", VIBRATE_SIGNATURE);
    // Checked between the two lookups because the second may not run with an exception pending;
    // the class reference goes first since the next call throws.
    if (env.ExceptionCheck()) {
        env.DeleteLocalRef(type);
        ThrowIfPending(env, "finding vibrate(long)");
    }
    jmethodID cancel = env.GetMethodID(type, "cancel", CANCEL_SIGNATURE);
    env.DeleteLocalRef(type);
    ThrowIfPending(env, "finding cancel()");
    // Stored after both lookups succeed, so a failure leaves the earlier owner and its methods
    // matching.
    methodsOwner = vibrator;
    vibrateMethod = vibrate;
    cancelMethod = cancel;
}

void JniAndroidBridge::CallVibrate(AndroidObject vibrator, std::int64_t milliseconds) {
    JNIEnv& env = Env();
    jobject target = FromHandle(vibrator, "vibrator");
    LookUpVibratorMethods(env, target);
    // The argument goes through a variadic call, so its type must be exactly the 64-bit one the
    // signature's J names.
    env.CallVoidMethod(target, vibrateMethod, static_cast<jlong>(milliseconds));
    ThrowIfPending(env, "vibrate(" + std::to_string(milliseconds) + ")");
}

void JniAndroidBridge::CallCancel(AndroidObject vibrator) {
    JNIEnv& env = Env();
    jobject target = FromHandle(vibrator, "vibrator");
    // Finds both methods, so cancel also fails on an object that has no vibrate(long).
    LookUpVibratorMethods(env, target);
    env.CallVoidMethod(target, cancelMethod);
    ThrowIfPending(env, "cancel()");
}

} // namespace platform
