<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>START</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>INFORMATION</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>RESULTS</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>OTHER APPS</source>
        <translation>Other apps</translation>
    </message>
    <message>
        <source>DIFFICULTY</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>FEEDBACK</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>RETURN</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Lang_MaintTitle</source>
        <translation>Workout Trainer</translation>
    </message>
    <message>
        <source>Lang_Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Lang_Improve</source>
        <translation>Help us improve</translation>
    </message>
    <message>
        <source>Lang_News</source>
        <translation>What's new</translation>
    </message>
    <message>
        <source>Lang_Tips</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>Lang_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lang_Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Lang_No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Lang_AreYou</source>
        <translation>Which training plan should we prepare for you? You can change it later in the settings.</translation>
    </message>
    <message>
        <source>Lang_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>Lang_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>Lang_START</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Lang_STOP</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Lang_NEXT</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Lang_FINISH</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Lang_Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Lang_Session_i</source>
        <translation>Session %d</translation>
    </message>
    <message>
        <source>Lang_TimeLeft_i_Sec</source>
        <translation>%d sec left</translation>
    </message>
    <message>
        <source>Target: %d %@</source>
        <translation>Target: %d %@</translation>
    </message>
    <message>
        <source>Lang_CountDown_1</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Lang_CountDown_2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Lang_CountDown_3</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Lang_PressStart_Alert</source>
        <translation>Press Start when you are ready. After a short count-down the timer runs; keep going until the bell rings, then enter how many you managed.</translation>
    </message>
    <message>
        <source>Lang_Settings_Sessions</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>Lang_Start</source>
        <translation>Start session</translation>
    </message>
    <message>
        <source>Lang_Exercises</source>
        <translation>Exercises</translation>
    </message>
    <message>
        <source>Lang_Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Lang_Next_Session</source>
        <translation>Choose your next session</translation>
    </message>
    <message>
        <source>Lang_Select_Session</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Lang_Session_Number</source>
        <translation>Session %d</translation>
    </message>
    <message>
        <source>Lang_RestPage_Title</source>
        <translation>Rest and record</translation>
    </message>
    <message>
        <source>Lang_RestPage_TimeRemain</source>
        <translation>Rest time left</translation>
    </message>
    <message>
        <source>Lang_RestPage_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Lang_RestPage_Next</source>
        <translation>Next exercise</translation>
    </message>
    <message>
        <source>Lang_Saved</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Lang_SaveFailed_Title</source>
        <translation>Not saved</translation>
    </message>
    <message>
        <source>Lang_SaveFailed_Message</source>
        <translation>Your result could not be stored. Check that there is free space and try Save again; if you go on without it, this exercise counts as not done.</translation>
    </message>
    <message>
        <source>Lang_SessionPlan_Unreadable_Title</source>
        <translation>No sessions available</translation>
    </message>
    <message>
        <source>Lang_SessionPlan_Unreadable_Alert</source>
        <translation>The exercise plan that comes with Workout Trainer cannot be read, so no session can start. Your results and settings are kept. Reinstalling Workout Trainer should repair the plan.</translation>
    </message>
    <message>
        <source>Lang_Finish</source>
        <translation>Finish session</translation>
    </message>
    <message>
        <source>Lang_Finished</source>
        <translation>That was the last exercise of this session. Well done!</translation>
    </message>
    <message>
        <source>Lang_NextExercise</source>
        <translation>Next exercise: %@</translation>
    </message>
    <message>
        <source>Lang_HowManyRepCompleted</source>
        <translation>How many repetitions did you complete?</translation>
    </message>
    <message>
        <source>Lang_HowManySecAchieved</source>
        <translation>How many seconds did you hold?</translation>
    </message>
    <message>
        <source>Lang_Session_Finished</source>
        <translation>Session finished!</translation>
    </message>
    <message>
        <source>Lang_Completed_Exercises</source>
        <translation>Completed exercises</translation>
    </message>
    <message>
        <source>Lang_Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Lang_Support_Review</source>
        <translation>Rate the app</translation>
    </message>
    <message>
        <source>Lang_Calories_Burnt</source>
        <translation>%0.1lf kcal burnt</translation>
    </message>
    <message>
        <source>Lang_How_Are_You_Enjoying</source>
        <translation>How are you enjoying your workouts?</translation>
    </message>
    <message>
        <source>Lang_Enjoy_Answer_Red</source>
        <translation>Not really</translation>
    </message>
    <message>
        <source>Lang_Enjoy_Answer_Orange</source>
        <translation>It's okay</translation>
    </message>
    <message>
        <source>Lang_Enjoy_Answer_Green</source>
        <translation>I love them!</translation>
    </message>
    <message>
        <source>Lang_Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Lang_Exercise</source>
        <translation>Exercise results</translation>
    </message>
    <message>
        <source>Lang_Calories</source>
        <translation>Calories</translation>
    </message>
    <message>
        <source>Lang_Estimated_Calories_Burnt</source>
        <translation>Estimated calories burnt (kcal)</translation>
    </message>
    <message>
        <source>Lang_Last24Hrs</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Lang_LastWeek</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>Lang_LastMonth</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>Lang_Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Lang_DeleteConfirm</source>
        <translation>Delete all recorded results? This cannot be undone.</translation>
    </message>
    <message>
        <source>Lang_ResetFailed_Title</source>
        <translation>Not reset</translation>
    </message>
    <message>
        <source>Lang_ResetFailed_Message</source>
        <translation>Your results could not be deleted; they are all still there. Check that there is free space and that the results file can be written, then try Reset again.</translation>
    </message>
    <message>
        <source>Lang_Last_Completed</source>
        <translation>Last done</translation>
    </message>
    <message>
        <source>Lang_Initial_Reps</source>
        <translation>First result</translation>
    </message>
    <message>
        <source>Lang_Min_Reps</source>
        <translation>Lowest result</translation>
    </message>
    <message>
        <source>Lang_Max_Reps</source>
        <translation>Best result</translation>
    </message>
    <message>
        <source>Lang_Average_Reps</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>Lang_Percentage_Improvement</source>
        <translation>Improvement (%)</translation>
    </message>
    <message>
        <source>Lang_Total_Reps</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Lang_Total_Calorie_Burnt</source>
        <translation>Calories burnt (kcal)</translation>
    </message>
    <message>
        <source>Lang_View_Graph</source>
        <translation>View graph</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Your results</translation>
    </message>
    <message>
        <source>Past 7 Days</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>Past Month</source>
        <translation>Last month</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>All time</translation>
    </message>
    <message>
        <source>Lang_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Lang_InfoList_GeneralInfo</source>
        <translation>General information</translation>
    </message>
    <message>
        <source>Lang_InfoList_Exercise_List</source>
        <translation>Exercise list</translation>
    </message>
    <message>
        <source>Lang_InfoList_Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Lang_InfoList_Misc</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Lang_RateMe</source>
        <translation>Rate this app</translation>
    </message>
    <message>
        <source>Lang_Suggestion_Alert</source>
        <translation>Would you like to send us your suggestions by e-mail?</translation>
    </message>
    <message>
        <source>Lang_Suggestions_Subject</source>
        <translation>Suggestions for Workout Trainer</translation>
    </message>
    <message>
        <source>Lang_Suggestions_Body</source>
        <translation>Hello,

here is my suggestion for Workout Trainer:

</translation>
    </message>
    <message>
        <source>Lang_SetAside_Title</source>
        <translation>Some of your data could not be read</translation>
    </message>
    <message>
        <source>Lang_SetAside_Settings</source>
        <translation>Your settings file could not be read. It was set aside unchanged, as %1, and the trainer started with its default settings.</translation>
    </message>
    <message>
        <source>Lang_SetAside_Results</source>
        <translation>Your saved results could not be read. The file was set aside unchanged, as %1, and new results are saved in a fresh history.</translation>
    </message>
    <message>
        <source>Lang_SetAside_File</source>
        <translation>%2 could not be read. It was set aside unchanged, as %1.</translation>
    </message>
    <message>
        <source>Lang_BodyWeight_NotSaved_Alert</source>
        <translation>Your body weight could not be saved, because the settings file cannot be written (is the disk full?). Free some space and press Save again.</translation>
    </message>
    <message>
        <source>Lang_CannotSendMail_Alert</source>
        <translation>No e-mail program is set up on this computer, so the message cannot be prepared. Set up a mail program and try again.</translation>
    </message>
    <message>
        <source>Lang_CannotOpenLink_Alert</source>
        <translation>No program on this computer opens this link, so it could not be shown: %@</translation>
    </message>
    <message>
        <source>Lang_FeedbackText_Email</source>
        <translation>Have an idea, found a problem or missing an exercise? Send us a message: we read every one.</translation>
    </message>
    <message>
        <source>Lang_FeedbackText_Review</source>
        <translation>Enjoying your workouts? A short review helps other people find Workout Trainer.</translation>
    </message>
    <message>
        <source>Lang_FeedbackBtn_Email</source>
        <translation>Send feedback</translation>
    </message>
    <message>
        <source>Lang_FeedbackBtn_Review</source>
        <translation>Write a review</translation>
    </message>
    <message>
        <source>Lang_Misc_Btn1_Text</source>
        <translation>Project website</translation>
    </message>
    <message>
        <source>Lang_Misc_Btn1_Url</source>
        <translation>https://workouttrainer.org/</translation>
    </message>
    <message>
        <source>Lang_Misc_Btn2_Text</source>
        <translation>WHO activity guidelines</translation>
    </message>
    <message>
        <source>Lang_Misc_Btn2_Url</source>
        <translation>https://www.who.int/news-room/fact-sheets/detail/physical-activity</translation>
    </message>
    <message>
        <source>Version: %@</source>
        <translation>Version: %@</translation>
    </message>
    <message>
        <source>Lang_Rate_App_url</source>
        <translation>https://workouttrainer.org/review</translation>
    </message>
    <message>
        <source>Lang_Rate_App_url_IOS11</source>
        <translation>appstream:org.workouttrainer.WorkoutTrainer</translation>
    </message>
    <message>
        <source>Lang_OtherAppList_Title</source>
        <translation>Other apps</translation>
    </message>
    <message>
        <source>Lang_OtherAppList_Desc</source>
        <translation>Free and open-source applications that go well with your training: music to move to, timers and break reminders, and tools to track your activity.</translation>
    </message>
    <message>
        <source>Lang_OtherAppList_JOIN</source>
        <translation>Rate Workout Trainer</translation>
    </message>
    <message>
        <source>Lang_OtherAppView_MoreInfo</source>
        <translation>Visit the project page</translation>
    </message>
    <message>
        <source>Lang_News_Title</source>
        <translation>What's new in Workout Trainer</translation>
    </message>
    <message>
        <source>Lang_News_Info1</source>
        <translation>Two complete training plans of 36 sessions each, from easy foundation work to challenging jump and shoulder exercises.</translation>
    </message>
    <message>
        <source>Lang_News_Info2</source>
        <translation>Reminders: choose the days and the time, and your desktop tells you when the next session is due.</translation>
    </message>
    <message>
        <source>Lang_News_Info3</source>
        <translation>Music: pick songs from your music folder and they play while you train, in order or shuffled.</translation>
    </message>
    <message>
        <source>Lang_News_Open</source>
        <translation>Read the release notes</translation>
    </message>
    <message>
        <source>Lang_News_Url</source>
        <translation>https://workouttrainer.org/news</translation>
    </message>
    <message>
        <source>Lang_Improve_Title</source>
        <translation>Help us improve</translation>
    </message>
    <message>
        <source>Lang_Improve_Info1</source>
        <translation>You have been training with Workout Trainer for a while now. Thank you!</translation>
    </message>
    <message>
        <source>Lang_Improve_Info2</source>
        <translation>A short review in your software centre tells us what works and helps other people find the app.</translation>
    </message>
    <message>
        <source>Lang_Improve_Info3</source>
        <translation>It only takes a minute, and we read every review.</translation>
    </message>
    <message>
        <source>Lang_Improve_Write_Review</source>
        <translation>Write a review</translation>
    </message>
    <message>
        <source>Lang_Improve_Url</source>
        <translation>appstream:org.workouttrainer.WorkoutTrainer</translation>
    </message>
    <message>
        <source>Lang_Settings_Title</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Lang_Settings_BodyWeight</source>
        <translation>Body weight</translation>
    </message>
    <message>
        <source>Lang_Settings_Reminder</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Lang_Settings_Difficulty</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>Lang_Settings_Music</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Lang_Gender</source>
        <translation>Training plan</translation>
    </message>
    <message>
        <source>Lang_Gender_Male</source>
        <translation>Male plan</translation>
    </message>
    <message>
        <source>Lang_Gender_Female</source>
        <translation>Female plan</translation>
    </message>
    <message>
        <source>Difficulty</source>
        <translation>Workout difficulty</translation>
    </message>
    <message>
        <source>LevelLabel</source>
        <translation>Choose how long each exercise and each rest lasts. A harder level means more work and shorter rests.</translation>
    </message>
    <message>
        <source>Easy</source>
        <translation>Easy: 25 s work, 25 s rest</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium: 35 s work, 20 s rest</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Hard: 45 s work, 10 s rest</translation>
    </message>
    <message>
        <source>Lang_Kilograms</source>
        <translation>Kilograms</translation>
    </message>
    <message>
        <source>Lang_Pounds</source>
        <translation>Pounds</translation>
    </message>
    <message>
        <source>Lang_Kg</source>
        <translation>kg</translation>
    </message>
    <message>
        <source>Lang_Lbs</source>
        <translation>lb</translation>
    </message>
    <message>
        <source>Lang_Notify_AtTime</source>
        <translation>At (hour : minute)</translation>
    </message>
    <message>
        <source>Lang_Notify_Hour</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>Lang_Notify_Minute</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>Lang_Notify_Every</source>
        <translation>Every (days)</translation>
    </message>
    <message>
        <source>Lang_Notify_Alarm</source>
        <translation>Workout reminders</translation>
    </message>
    <message>
        <source>Lang_Notify_TimeForExercise</source>
        <translation>Time for your workout! Your next session is ready.</translation>
    </message>
    <message>
        <source>Lang_Notify_LaunchApp</source>
        <translation>Open Workout Trainer</translation>
    </message>
    <message>
        <source>Lang_Notification_Disabled_Warning_Title</source>
        <translation>Reminders are blocked</translation>
    </message>
    <message>
        <source>Lang_Notification_Disabled_Warning_Body</source>
        <translation>No notification service answers on this desktop session, so Workout Trainer cannot show reminders. Start your desktop&apos;s notification service (it comes with most desktops), then switch reminders on again.</translation>
    </message>
    <message>
        <source>Lang_MusicHelp</source>
        <translation>Play your own music while you train. Switch music on, choose songs from your music folder and they play during every session.</translation>
    </message>
    <message>
        <source>Lang_Music_Settings</source>
        <translation>Music settings</translation>
    </message>
    <message>
        <source>Lang_Music_Music</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Lang_Music_Shuffle</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>Lang_Music_CurSelected</source>
        <translation>Selected songs</translation>
    </message>
    <message>
        <source>Lang_Music_SelectNewSongs</source>
        <translation>Choose songs</translation>
    </message>
    <message>
        <source>Lang_Music_Disabled_Warning_Title</source>
        <translation>Music not available</translation>
    </message>
    <message>
        <source>Lang_Music_Disabled_Warning_Body</source>
        <translation>Workout Trainer cannot read your music library. Check that your music folder exists and can be read, then switch music on again.</translation>
    </message>
    <message>
        <source>Lang_Tips_Text1</source>
        <translation>Tips for better workouts</translation>
    </message>
    <message>
        <source>Lang_Tips_Text2</source>
        <translation>&lt;b&gt;Warm up first.&lt;/b&gt; Spend three to five minutes marching on the spot, circling your arms and doing a few slow squats before your first exercise. Warm muscles and joints move more freely and are less likely to be strained.</translation>
    </message>
    <message>
        <source>Lang_Tips_Text3</source>
        <translation>&lt;b&gt;Form before speed.&lt;/b&gt; Move slowly and through the full range of each movement, and keep your back straight and your stomach lightly braced. When your form starts to break down, stop and rest: a few good repetitions are worth more than many poor ones.</translation>
    </message>
    <message>
        <source>Lang_Tips_Text4</source>
        <translation>&lt;b&gt;Breathe.&lt;/b&gt; Breathe out as you push, lift or curl up and breathe in as you return. Never hold your breath through a hard repetition.</translation>
    </message>
    <message>
        <source>Lang_Tips_Text5</source>
        <translation>&lt;b&gt;Progress step by step.&lt;/b&gt; Aim for one or two more repetitions than last time, or a few more seconds in the plank. When a session feels easy, move up a difficulty level; when it hurts (sharp pain, not effort), stop the exercise.</translation>
    </message>
    <message>
        <source>Lang_Tips_Text6</source>
        <translation>&lt;b&gt;Recover well.&lt;/b&gt; Train three or four times a week with a rest day in between, drink water, and sleep seven to nine hours. Muscles grow stronger while you recover.</translation>
    </message>
    <message>
        <source>Lang_Info_Text1</source>
        <translation>How the trainer works</translation>
    </message>
    <message>
        <source>Lang_Info_Text2</source>
        <translation>Your training plan is a series of numbered sessions of six exercises each. Press Start on the home screen, pick a session and follow it: each exercise starts after a three-second count-down and runs until the bell rings. Then rest, enter what you achieved and go on to the next exercise.</translation>
    </message>
    <message>
        <source>Lang_Info_Text3</source>
        <translation>There are two plans of 36 sessions, one for men and one for women, in four phases: foundation, build, strength and challenge. Every session warms you up, then works your legs, upper body, core and back, and ends with a plank. Completed sessions are marked, and you can choose any session in the settings.</translation>
    </message>
    <message>
        <source>Lang_Info_Text4</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>Lang_Info_Text5</source>
        <translation>Easy gives 25 seconds per exercise and 25 seconds of rest, Medium 35 and 20 seconds, Hard 45 and 10 seconds. Start with Easy or Medium and move up when the sessions feel comfortable.</translation>
    </message>
    <message>
        <source>Lang_Info_Text6</source>
        <translation>Targets and results</translation>
    </message>
    <message>
        <source>Lang_Info_Text7</source>
        <translation>The target shown for each exercise is the average of your first three recorded results, or 10 until you have any. Every saved result is kept with its date, so the statistics show your first, best, lowest and average results and how much you have improved.</translation>
    </message>
    <message>
        <source>Lang_Info_Text8</source>
        <translation>Calories</translation>
    </message>
    <message>
        <source>Lang_Info_Text9</source>
        <translation>Calories are estimated from your body weight, the number of repetitions or seconds and published energy costs of each kind of exercise (the Compendium of Physical Activities). They are estimates: the real figure depends on your pace, fitness and build. Keep your body weight up to date in the settings.</translation>
    </message>
    <message>
        <source>Lang_Info_Text10</source>
        <translation>Training safely</translation>
    </message>
    <message>
        <source>Lang_Info_Text11</source>
        <translation>Warm up before every session and cool down afterwards. Stop an exercise if you feel sharp pain, dizziness or chest discomfort, and take an easier variation if a movement is too hard. Leave at least one rest day between hard sessions.</translation>
    </message>
    <message>
        <source>Lang_Info_Text12</source>
        <translation>Before you start</translation>
    </message>
    <message>
        <source>Lang_Info_Text13</source>
        <translation>If you have a medical condition, an injury, are pregnant or have not exercised for a long time, ask your doctor before you start a new training programme.</translation>
    </message>
    <message>
        <source>Lang_Chart_Unavailable</source>
        <translation>The chart cannot be drawn on this computer.</translation>
    </message>
    <message>
        <source>Lang_Mail_NewMessage</source>
        <translation>New Message</translation>
    </message>
    <message>
        <source>Lang_Mail_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Lang_Mail_Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Lang_Mail_To</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Lang_Mail_Subject</source>
        <translation>Subject:</translation>
    </message>
    <message>
        <source>Lang_Mail_HandOff</source>
        <translation>Send opens this message in your mail program, where you can change it before sending.</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_Title</source>
        <translation>Songs</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_Search</source>
        <translation>Search songs, artists and albums</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_Loading</source>
        <translation>Reading your music folder…</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_Empty</source>
        <translation>There are no songs in your music folder yet. Put music files there and open this list again.</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_NoMatch</source>
        <translation>No song matches your search.</translation>
    </message>
    <message>
        <source>Lang_MusicPicker_Picked_i</source>
        <translation>%d picked</translation>
    </message>
    <message>
        <source>Lang_Review_Title</source>
        <translation>Enjoying Workout Trainer?</translation>
    </message>
    <message>
        <source>Lang_Review_Message</source>
        <translation>Tap a star to rate it in your software centre.</translation>
    </message>
    <message>
        <source>Lang_Review_Submit</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>Lang_Review_NotNow</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>Lang_Access_Picture</source>
        <translation>Picture: %@</translation>
    </message>
    <message>
        <source>Lang_Access_Description</source>
        <translation>How to do it</translation>
    </message>
    <message>
        <source>Lang_Access_SessionDone</source>
        <translation>%@, done</translation>
    </message>
</context>
</TS>
