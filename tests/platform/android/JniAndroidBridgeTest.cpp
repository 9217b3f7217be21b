/*
 * Runs the JNI bridge inside a real JVM and checks what arrives on the Java side, using the
 * classes found under STANDIN_CLASSES. The JVM is started once, before the first test, and its
 * static Java fields outlive each test, so the fixture resets them and builds a new bridge and
 * engine every time. Tests call either through Vibration, which reaches the bridge installed as
 * current, or on the bridge directly. They then read the results back from static fields with
 * plain JNI calls that don't go through the bridge.
 */
#include "platform/android/JniAndroidBridge.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <jni.h>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameSettingsPrefs.h"
#include "app/Vibration.h"
#include "engine/Engine.h"
#include "platform/FakeDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"

using platform::AndroidObject;
using platform::JniAndroidBridge;
using ringfall::Vibration;

namespace {

// Filled in by JvmEnvironment::SetUp; the fixture tests it for null before each test.
JavaVM* jvm = nullptr;

// One JVM for the whole program: a process cannot create a second one, even after destroying the first.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + STANDIN_CLASSES;
        // Makes the JVM check the JNI calls themselves, so misuse of references or pending
        // exceptions is reported.
        std::string checkJni = "-Xcheck:jni";
        // The options only point into the two strings, which must therefore live until
        // JNI_CreateJavaVM has returned.
        JavaVMOption options[2] = {{classPath.data(), nullptr}, {checkJni.data(), nullptr}};
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        arguments.nOptions = 2;
        arguments.options = options;
        // An option the JVM doesn't know makes its creation fail instead of being skipped.
        arguments.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&jvm, reinterpret_cast<void**>(&env), &arguments), JNI_OK);
    }
};

// Only the initializer matters: it registers the environment during static initialization, before
// the tests run. Googletest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const ENVIRONMENT = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

class JniAndroidBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body but not TearDown, which is why TearDown must
        // cope with a null env.
        ASSERT_NE(jvm, nullptr) << "the JVM could not be started";
        ASSERT_EQ(jvm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_OK);
        SetStaticString("android/os/Vibrator", "journal", "");
        // Null means that no call fails; a test that wants a Java exception stores its message
        // here.
        SetStaticString("android/os/Vibrator", "failWith", nullptr);
        SetStaticString("android/app/Activity", "serviceRequests", "");
        bridge = std::make_unique<JniAndroidBridge>(jvm);
        // Holds the store, the device, the bridge and what vibration keeps of it, and goes before the bridge
        // does.
        engine = std::make_unique<engine::Engine>();
        // The player's vibration setting is read from the store: on, as in a fresh one.
        platform::Preferences::SetCurrent(&prefs);
        platform::Device::SetCurrent(&device);
        platform::AndroidBridge::SetCurrent(bridge.get());
    }
    void TearDown() override {
        engine.reset();
        bridge.reset();
        if (env != nullptr) {
            // Checked after the bridge is gone, so an exception left by its destructor counts too.
            // Clearing it keeps one test's failure from spreading to the next, which uses the same
            // thread's JNIEnv.
            EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
            env->ExceptionClear();
        }
    }

    // Returns a local reference that the caller deletes.
    jclass Class(const char* name) {
        jclass type = env->FindClass(name);
        EXPECT_NE(type, nullptr) << name;
        return type;
    }
    // A Java null reads as an empty string, so the two can't be told apart here.
    std::string StaticString(const char* className, const char* field) {
        jclass type = Class(className);
        auto value = static_cast<jstring>(
            env->GetStaticObjectField(type, env->GetStaticFieldID(type, field, "Ljava/lang/String;")));
        std::string text;
        if (value != nullptr) {
            const char* chars = env->GetStringUTFChars(value, nullptr);
            // Copied before the release, after which the characters are no longer valid.
            text = chars;
            env->ReleaseStringUTFChars(value, chars);
            env->DeleteLocalRef(value);
        }
        env->DeleteLocalRef(type);
        return text;
    }
    void SetStaticString(const char* className, const char* field, const char* value) {
        jclass type = Class(className);
        // A null value is stored as a Java null, not as an empty string.
        jstring text = value != nullptr ? env->NewStringUTF(value) : nullptr;
        env->SetStaticObjectField(type, env->GetStaticFieldID(type, field, "Ljava/lang/String;"), text);
        if (text != nullptr) {
            env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(type);
    }
    // EnginePlayer.currentActivity, as a local reference.
    jobject CurrentActivityField() {
        jclass type = Class("org/ringfall/engine/EnginePlayer");
        jobject activity = env->GetStaticObjectField(
            type, env->GetStaticFieldID(type, "currentActivity", "Landroid/app/Activity;"));
        env->DeleteLocalRef(type);
        return activity;
    }
    void SetCurrentActivityField(jobject activity) {
        jclass type = Class("org/ringfall/engine/EnginePlayer");
        env->SetStaticObjectField(
            type, env->GetStaticFieldID(type, "currentActivity", "Landroid/app/Activity;"), activity);
        env->DeleteLocalRef(type);
    }
    std::string Journal() { return StaticString("android/os/Vibrator", "journal"); }

    // The message of the std::runtime_error that call throws, with nothing left pending in the JVM.
    template <class F> std::string FailureOf(F&& call) {
        try {
            call();
        } catch (const std::runtime_error& e) {
            // The bridge must clear the Java exception before it throws its own, or the next JNI
            // call would run with one pending.
            EXPECT_FALSE(env->ExceptionCheck());
            return e.what();
        }
        ADD_FAILURE() << "no std::runtime_error was thrown";
        return {};
    }

    JNIEnv* env = nullptr;
    platform::MemoryPreferenceStore prefs;
    platform::FakeDevice device{platform::Platform::Android, "/nonexistent/data", "/nonexistent/cache"};
    std::unique_ptr<JniAndroidBridge> bridge;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(JniAndroidBridgeTest, VibrationReachesTheVibratorServiceWithItsExactCalls) {
    Vibration::Cancel();
    Vibration::Vibrate(20);
    Vibration::Cancel();
    Vibration::Vibrate(20);
    // Past 32 bits: the length must travel as a Java long.
    Vibration::Vibrate(5'000'000'000);
    // Cut to 32 bits, 5000000000 would show up as 705032704.
    EXPECT_EQ(Journal(), "cancel();vibrate(long 20);cancel();vibrate(long 20);vibrate(long 5000000000);");
    // Five calls, one request: the vibrator is looked up once and then kept.
    EXPECT_EQ(StaticString("android/app/Activity", "serviceRequests"), "vibrator;");
}

TEST_F(JniAndroidBridgeTest, LooksUpThePlayerClassItsActivityAndTheVibrator) {
    AndroidObject playerClass = bridge->FindPlayerClass();
    jclass expectedClass = Class("org/ringfall/engine/EnginePlayer");
    // Two references to one object may differ as pointers, so identity is asked of the JVM.
    EXPECT_TRUE(env->IsSameObject(reinterpret_cast<jobject>(playerClass), expectedClass));

    AndroidObject activity = bridge->GetCurrentActivity(playerClass);
    jobject expectedActivity = CurrentActivityField();
    EXPECT_TRUE(env->IsSameObject(reinterpret_cast<jobject>(activity), expectedActivity));

    AndroidObject vibrator = bridge->GetSystemService(activity, "vibrator");
    jclass vibratorClass = Class("android/os/Vibrator");
    EXPECT_TRUE(env->IsInstanceOf(reinterpret_cast<jobject>(vibrator), vibratorClass));
    env->DeleteLocalRef(expectedClass);
    env->DeleteLocalRef(expectedActivity);
    env->DeleteLocalRef(vibratorClass);
}

TEST_F(JniAndroidBridgeTest, HandlesOutliveTheLocalFrameTheyWereMadeIn) {
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    AndroidObject activity = bridge->GetCurrentActivity(bridge->FindPlayerClass());
    AndroidObject vibrator = bridge->GetSystemService(activity, "vibrator");
    // Frees the local references made since the push. A handle that was merely one of them would
    // be dead by the CallVibrate below.
    env->PopLocalFrame(nullptr);
    bridge->CallVibrate(vibrator, 7);
    EXPECT_EQ(Journal(), "vibrate(long 7);");
}

TEST_F(JniAndroidBridgeTest, JavaExceptionsArriveAsCppExceptions) {
    // Succeeds first, so the vibrator has already been found when the calls start to fail.
    Vibration::Vibrate(1);
    SetStaticString("android/os/Vibrator", "failWith", "stand-in failure");
    const std::string cancel = FailureOf([] { Vibration::Cancel(); });
    EXPECT_NE(cancel.find("cancel()"), std::string::npos) << cancel;
    EXPECT_NE(cancel.find("java.lang.IllegalStateException: stand-in failure"), std::string::npos) << cancel;
    const std::string vibrate = FailureOf([] { Vibration::Vibrate(20); });
    EXPECT_NE(vibrate.find("vibrate(20)"), std::string::npos) << vibrate;

    SetStaticString("android/os/Vibrator", "failWith", nullptr);
    Vibration::Cancel();
    // The two failed calls left no entry, and the same bridge works again once failWith is null.
    EXPECT_EQ(Journal(), "vibrate(long 1);cancel();");
}

TEST_F(JniAndroidBridgeTest, MissingAndroidSidePiecesAreErrorsNotCrashes) {
    // Construction with an unknown class succeeds; the error comes only from FindPlayerClass.
    JniAndroidBridge wrongClass(jvm, "org/ringfall/engine/Missing");
    const std::string noClass = FailureOf([&] { wrongClass.FindPlayerClass(); });
    EXPECT_NE(noClass.find("org/ringfall/engine/Missing"), std::string::npos) << noClass;
    EXPECT_NE(noClass.find("NoClassDefFoundError"), std::string::npos) << noClass;

    // This class exists, so the lookup passes and the missing currentActivity field is what fails.
    JniAndroidBridge noField(jvm, "java/lang/Object");
    const std::string field = FailureOf([&] { noField.GetCurrentActivity(noField.FindPlayerClass()); });
    EXPECT_NE(field.find("NoSuchFieldError"), std::string::npos) << field;

    // The local reference keeps the activity alive while the field is null, so that it can be put
    // back for the later tests.
    jobject activity = CurrentActivityField();
    SetCurrentActivityField(nullptr);
    const std::string noActivity =
        FailureOf([this] { bridge->GetCurrentActivity(bridge->FindPlayerClass()); });
    EXPECT_NE(noActivity.find("currentActivity holds no activity"), std::string::npos) << noActivity;
    SetCurrentActivityField(activity);
    env->DeleteLocalRef(activity);

    AndroidObject found = bridge->GetCurrentActivity(bridge->FindPlayerClass());
    const std::string noService = FailureOf([&] { bridge->GetSystemService(found, "sensor"); });
    EXPECT_NE(noService.find("getSystemService(\"sensor\")"), std::string::npos) << noService;

    // std::invalid_argument is not a std::runtime_error, so FailureOf would not catch it. The null
    // handle is refused without a journal entry.
    EXPECT_THROW(bridge->CallCancel(nullptr), std::invalid_argument);
    EXPECT_EQ(Journal(), "");
}

} // namespace
