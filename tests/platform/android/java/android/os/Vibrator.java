// Stand-in for the Android vibrator service: records each call, overload included, in a static journal that
// the test reads back. The decoy overloads catch a call made with the wrong signature.
package android.os;

public class Vibrator {
    public static String journal = "";
    // When set, the next calls throw with this message, as a failing service would.
    public static String failWith = null;

    public void vibrate(long milliseconds) {
        check();
        journal += "vibrate(long " + milliseconds + ");";
    }

    public void vibrate(int milliseconds) {
        journal += "vibrate(int " + milliseconds + ");";
    }

    public void vibrate(long[] pattern, int repeat) {
        journal += "vibrate(pattern);";
    }

    public void cancel() {
        check();
        journal += "cancel();";
    }

    private static void check() {
        if (failWith != null) {
            throw new IllegalStateException(failWith);
        }
    }
}
