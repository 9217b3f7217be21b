// Stand-in for the Android activity: hands out one vibrator service and records which services were asked for.
package android.app;

import android.os.Vibrator;

public class Activity {
    public static String serviceRequests = "";

    private final Vibrator vibrator = new Vibrator();

    public Object getSystemService(String name) {
        serviceRequests += name + ";";
        return "vibrator".equals(name) ? vibrator : null;
    }
}
