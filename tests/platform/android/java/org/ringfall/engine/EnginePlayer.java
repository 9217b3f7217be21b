// Stand-in for the engine's Android player class: it only has to publish the running activity.
package org.ringfall.engine;

import android.app.Activity;

public class EnginePlayer {
    public static Activity currentActivity = new Activity();
}
