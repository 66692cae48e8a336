// Generated data: the help text of every identifier that has one, entered in this order. Do not edit by hand.
#include "tables/HelpTextTable.h"

namespace {

const char kID_SUBLEVEL_GLOBAL[] =
    "Non-audio settings. Configuration and its sub-screens control the non-audio parts of Quello "
    "Tone, such as performance, foreign language support, scheduling, interfacing, sound cards and "
    "FM/AM transmitter settings.\n";

const char kID_OPEN_BYPASS[] =
    "Turn all processing off.";

const char kPARAM_Bypass[] =
    "Turn all processing off. If Bypass is enabled, Quello Tone does nothing - the audio goes "
    "through unmodified. Bypass is useful to compare the original input with the output, or to turn "
    "Quello Tone off without having to unload it.\n";

const char kID_OPEN_LANGUAGE[] =
    "Language of the user interface.";

const char kPARAM_Language[] =
    "Language selection. .kpw (Quello Tone Language) files must be placed in the same directory "
    "where Quello Tone is installed. You can find language files in the Language/Translation files "
    "section of the forum. In the future, they will be included in the Quello Tone installation.\n";

const char kNOSAVEPARAM_EXPORT_LANGUAGE[] =
    "Exports all texts of the user interface to a language file. This button exports the current "
    "texts to a file named Export.kpw. This file is generated in the same directory where Quello "
    "Tone is installed. If that's not possible due to access rights, it is placed in the Users "
    "directory (normally C:\\Users\\yourusername\\).\n"
    "\n"
    "This file consists of lines with the original text in English, an = sign, and the translated "
    "text. Example:\n"
    "\n"
    "Configuration=Configuratie\n"
    "Language=Taal\n"
    "\n"
    "To make a translation, replace the texts after the = signs, rename the file after your language "
    "(for example Nederlands.kpw) and place it in the directory where Quello Tone is installed. "
    "After a restart, the new language can be selected in the language selection.\n"
    "\n"
    "Some texts are too long to fit in on the screen if you have a small display. For such texts, "
    "multiple versions are available:\n"
    "\n"
    "Startup minimized in system tray.0=Start geminimaliseerd in system tray\n"
    "Startup minimized in system tray.1=Start geminimaliseerd\n"
    "Startup minimized in system tray.2=Start min. \n"
    "\n"
    "Upto 3 texts can be provided. The first one is used when there is enough room, the shorter ones "
    "when space runs out. If there's only one line, you can add the .0 yourself and create a .1 (and "
    ".2) version.\n"
    "\n"
    "If you export again after loading an older language file, every text that was already "
    "translated is kept, and the texts that are new are added in English, so only those still need "
    "to be translated.\n";

const char kNOSAVEPARAM_HACK_EXCEPTION_ERROR[] =
    "FORCES A CRASH! Used to test watchdog and logging behavior. Pressing this button will cause an "
    "exception in Quello Tone that would normally cause it to crash. This can be used to test if the "
    "logging works (see description above) and if the Restart on unsolvable crashes behavior "
    "functions properly.\n"
    "\n"
    "When this button is pressed, an attempt is made to write data to memory position 0. You will "
    "see an exception with code 0xc0000005, read/write=1, r/w location=0x0.\n";

const char kID_OPEN_AUTOSTART[] =
    "Automatically start Quello Tone when Windows starts.";

const char kPARAM_AUTOSTART_ENABLE[] =
    "Automatically start Quello Tone when Windows starts. Note that Quello Tone is only started when "
    "the user under who's account this setting was enabled logs in. So, to make this work properly, "
    "make sure that this happens automatically when Windows starts.\n";

const char kPARAM_AUTOSTART_DELAY[] =
    "Delay the startup of Quello Tone when Windows starts. Delays Auto-start with Windows. This is "
    "usually not needed and unwanted, but on some systems, sound card drivers take longer to "
    "initialize, and if Quello Tone is started immediately, it can be that the drivers aren't ready "
    "yet. This is especially an issue with AoIP drivers that might need to access to the network "
    "first.\n";

const char kID_OPEN_WATCHDOG[] =
    "Automatic restart behavior when problems occur. Quello Tone is made to run unattended for "
    "months or even years without human interference. And - as many people have reported over the "
    "years - it usually runs for years without a single glitch.\n"
    "\n"
    "Audio processing is very different from other types of programs: Once the processing runs, as "
    "long as the program is untouched it does not allocate or deallocate memory, it does not swap to "
    "or from the disk, it does not attempt to access servers, load or save files. All it does is "
    "continuously getting a same-sized chunk of audio from a sound card, run the same processing "
    "over it and send it to another sound card. This means that the vast majority of programming "
    "errors will cause issues immediately in the first second - if it runs for one second it will "
    "probably run for years.\n"
    "\n"
    "But if something goes wrong anyway, these settings determine what action is taken.\n"
    "\n"
    "Note that if something bad happens, you will always get a popup window with a notification, and "
    "if the directory C:\\temp exists and is writable it is also written to a file, "
    "C:\\temp\\Quellotone_Exceptions_Log.txt.\n";

const char kPARAM_WATCHDOG_SOUNDCARD_ENABLE[] =
    "Automatically calls Restart sound cards if an input or output does not work. If no audio passes "
    "through a sound card input or output for over 10 seconds, if this setting is enabled Restart "
    "sound cards is triggered automatically.\n"
    "\n"
    "If after 4 restarts no audio has passed through it at all, Quello Tone is restarted completely "
    "if Restart on unsolvable crashes is also enabled.\n"
    "\n"
    "Note that VLC inputs or outputs are not included in this (they might disappear for longer "
    "periods due to network issues etc).\n";

const char kPARAM_WATCHDOG_RESTART_ENABLE[] =
    "Restarts Quello Tone after an unrecoverable issue. If an exception occurs in Quello Tone, it "
    "will first attempt to recover from it without restarting. If this keeps failing (more than 10 "
    "exceptions in a 10 minute period, for some parts of code immediately), Quello Tone will close "
    "itself and start a new instance.\n"
    "\n"
    "The automatic recovery will be attempted regardless of whether this setting is enabled or "
    "disabled.\n"
    "\n"
    "See also Detect and attempt to fix sound card/VLC timeouts; if an audio input or output does "
    "not function after restarting it several times, Quello Tone will also restart.\n";

const char kPARAM_WATCHDOG_RESTART_SOUNDCARD_ENABLE[] =
    "Restarts if a sound card keeps timing out. If a sound card keeps timing out (which happens if "
    "it's unresponsive), this will restart Quello Tone after 4 attempts.\n";

const char kID_OPEN_ICONIFY[] =
    "Settings that control the user interface.";

const char kPARAM_IconifyAtStartup[] =
    "Starts Quello Tone minimized in the system tray. Click the tray icon to open the window. Useful "
    "when Quello Tone starts automatically and runs unattended.\n";

const char kPARAM_OperatingMode[] =
    "[Select how extensive the user interface is.] With this pull-down menu you can choose how "
    "extensive (and hence complicated to use) the user interface is.\n"
    "\n"
    "if you want to load a preset and only change some simple things, use Simple. For normal users, "
    "Basic should be fine. Advanced and Expert show a lot more settings that are difficult to use "
    "and can easily ruin the sound. Extreme Tweaker contains lots of obscure settings that you "
    "should probably never touch.\n";

const char kPARAM_GUI_show_tooltips[] =
    "Shows a tooltip when the mouse pointer rests on a control.";

const char kPARAM_Force_show_deprecated_settings[] =
    "Show settings that are flagged as being deprecated. If a deprecated setting is set to a value "
    "that isn't its default value, the setting is always shown. But as soon as such a setting is set "
    "to its default it will be hidden. To be able to change or view its value, enable this setting.\n";

const char kPARAM_Skin[] =
    "Selects the skin (color scheme) of the user interface.";

const char kPARAM_Skin_Brightness[] =
    "Adjusts the brightness of the user interface. Values below 1.00 make the skin darker, values "
    "above 1.00 make it brighter.\n";

const char kPARAM_fullscreen[] =
    "Switches to Full Screen mode. In Full Screen mode, the window bars are removed and the Windows "
    "start menu (if available) is hidden. Mainly useful if you have a small touch screen, or if you "
    "use nothing else on your pc except Quello Tone.\n";

const char kPARAM_fullheight[] =
    "Switches to Full Height mode. Full Height mode is similar to Full screen mode, but only in "
    "vertical direction. Useful for example when you want to show a window beside the Quello Tone "
    "window, like a music player.\n";

const char kPARAM_GUI_draw_waves_half_size[] =
    "Draws the scopes at half height. This leaves more headroom in the scopes, so peaks above 0 dB "
    "stay visible instead of running off the edge.\n";

const char kPARAM_GUI_center_texts[] =
    "Centers the texts of the controls instead of aligning them to the left.";

const char kPARAM_GUI_oldmouse[] =
    "Switches between old and new mouse behavior for sliders. The new mouse behavior makes the mouse "
    "work at a typically useful speed. You can hold Control or right-click when adjusting a slider "
    "setting to have very precise control, and you can use Shift to move faster, in bigger steps.\n"
    "\n"
    "The old mouse behavior was quite different from how most programs work. Holding the left mouse "
    "key long switches to a mode where movements are slower.\n";

const char kPARAM_GUI_enable_hear_and_difference[] =
    "Enables or disables the Hear and Difference buttons in the software. The reason to disable "
    "these buttons is that they currently affect all outputs, including the signal that's going to a "
    "stream or to FM. To prevent accidentally sending bad audio to listeners, this setting can be "
    "disabled, which then in turn disables all the Hear and Differece buttons.\n";

const char kPARAM_NOVST_TITLE_EXTRA_INFO[] =
    "Extra text shown in the title bar. If you are running multiple Quello Tone instances on a pc, "
    "for example if you have a streaming server, this allows you to change the title of each Quello "
    "Tone window to indicate which signal it is processing. The text is shown in the title bar and "
    "when you hover over the tray icon in Windows.\n";

const char kID_OPEN_ENVIRONMENT[] =
    "Information about the computer that Quello Tone runs on, and the processor features that it "
    "uses.";

const char kPARAM_CPUFEATURES_TARGET_SSE2[] =
    "Enables SSE2 hand-optimized code. Many processing algorithms were optimized using hand-written "
    "SSE2 and AVX2 code. This setting enables that code. Note that compiler-generated SSE2 code if "
    "not affected by this setting, it will be used whenever the CPU supports it.\n"
    "\n"
    "You should not touch this setting unless you have a very specific reason for it.\n";

const char kPARAM_CPUFEATURES_TARGET_AVX2[] =
    "Enables AVX2 hand-optimized code. Many processing algorithms were optimized using hand-written "
    "SSE2 and AVX2 code. This setting enables that code. Note that compiler-generated AVX2 code if "
    "not affected by this setting, it will be used whenever the CPU supports it.\n"
    "\n"
    "You should not touch this setting unless you have a very specific reason for it.\n";

const char kID_SUBLEVEL_GLOBAL_CPU[] =
    "Settings that affect global CPU usage and latency.";

const char kID_OPEN_CPU_AND_LATENCY[] =
    "Settings that affect global CPU load and latency.";

const char kPARAM_PROCESS_PRIORITY[] =
    "The priority of the audio processing. A higher priority lets the processing go before other "
    "programs that run on the same pc, which helps to avoid hiccups in the audio when the pc is "
    "busy.\n"
    "\n"
    "Leave this at its default setting unless other programs interfere with the processing.\n";

const char kPARAM_QualityLatency_BlockSize[] =
    "Controls audio output delay. This setting controls how much audio Quello Tone gets to work "
    "with. If it can work on bigger blocks of audio, the resulting output quality is usually better. "
    "But if you are talking through a microphone and listening to yourself on a headphone, too much "
    "delay can be annoying.\n"
    "\n"
    "For the best quality, and definitely in all cases where the delay does not matter, use the "
    "maximum setting (4096 samples, around 93 ms, depending on the sample rate). A good compromise "
    "between latency and quality is setting 1024 (23 ms), which gives a total latency of about 28 ms "
    "(this includes sound card delays and the time needed to process the audio).\n"
    "\n"
    "Each reduction of the latency by half makes the artifacts caused at lower latencies 4 times as "
    "loud. Which means that the step from 4096 to 1024 is smaller than that from 1024 to 512! At "
    "latency 512 (12 ms, 17 ms total latency) the audio quality really suffers.\n"
    "\n"
    "The stand alone version of Quello Tone has an extra Low Latency monitoring (lower quality) "
    "monitoring output which offers a total latency of 11 ms.\n"
    "\n"
    "Note: The quality is also very strongly affected by the Protection threshold setting, "
    "especially at lower latencies.\n";

const char kPARAM_QualityLatency_Quality2[] =
    "Determines the audio quality and CPU usage. Lower settings reduce the CPU load, but the sound "
    "gets less good. This setting mainly affects bass, and it has more effect with aggressive "
    "processing and steep filters. At low levels, a low setting can cause \"chopper-like\" sounds in "
    "the bass.\n"
    "\n"
    "How much the audio is affected depends on this setting combined with Processing latency. Quello "
    "Tone works on blocks of audio: the bigger the blocks, the better the resulting quality. For the "
    "best quality, and in all cases where the delay does not matter, use the maximum latency of 4096 "
    "samples (around 93 ms). A latency of 1024 samples (23 ms) is a good compromise. Each time the "
    "latency is halved, the artifacts caused by the lower latency become 4 times as loud.\n"
    "\n"
    "At low latencies, this setting must be set as high as possible. In Quello Tone, the maximum "
    "setting is 100%, which is why the minimum latency (which already sounds pretty bad) is 512.\n";

const char kPARAM_process_at_38K[] =
    "Throws high frequencies away to reduce CPU load. Doing this for FM or for streaming has no "
    "effect on the audio quality if the Frequency is set higher than the Lowpass filter. One "
    "exception is that for Dazuremask, a minimum frequency of 19200 must be set. The CPU load "
    "reduction can be upto 30%, depending on the settings. Using this setting does increase the "
    "latency a bit (also upto 30%).\n";

const char kPARAM_process_at_38K_auto_target[] =
    "Automatically chooses the frequency above which high frequencies are thrown away. The frequency "
    "follows the Lowpass filter and the FM settings, so that the audio quality is not affected.\n";

const char kPARAM_process_at_38K_target[] =
    "High frequencies above this frequency are thrown away to reduce the CPU load. Set it higher "
    "than the Lowpass filter to keep the audio quality unchanged. For Dazuremask, a minimum "
    "frequency of 19200 must be set.\n";

const char kPARAM_ScreenUpdate[] =
    "Controls how often the screen is refreshed. A lower refresh speed saves CPU power, which leaves "
    "more for the audio processing. The audio itself is not affected by this setting.\n";

const char kPARAM_ScreenUpdate_auto[] =
    "Automatically lowers the screen refresh speed when the CPU load is high.";

const char kOUTPUT_FM_RF_On[] =
    "Enables the RF spectrum display. Uses a lot of CPU power!";

const char kID_OPEN_AFFINITY0[] =
    "Locks each processing thread to a CPU core. Normally Windows decides which thread runs on which "
    "core, and it may move threads around while they run. At low latencies this can cause hiccups in "
    "the audio, so it can help to give each thread a fixed core.\n"
    "\n"
    "Core 0 is typically used by Windows to handle driver events, and they take precedence over "
    "Quello Tone. So, it's best to put tasks that are less time sensitive (GUI updates, web server) "
    "on core 0.\n"
    "\n"
    "On CPUs with Hyperthreading, two logical cores share one physical core. Put the busiest threads "
    "on logical cores that do not share a physical core.\n"
    "\n"
    "Example for a CPU with 4 physical cores and Hyperthreading (8 logical cores): GUI and Server on "
    "code 1, Input on core 2, Recombine on core 3, Main 1 on core 4, 2nd 1 on core 7, Main 2 on core "
    "6, 2nd 2 on core 5.\n";

const char kID_OPEN_AFFINITY1[] =
    "CPU cores of the GUI and the web server. These threads are not time critical. See I/O - CPU "
    "core selection.";

const char kPARAM_CPU_AFFINITY_GUI_E[] =
    "GUI thread core affinity. This core draws the user interface. Non-critical, it is best to put "
    "it on a core that the processing threads do not use, for example core 0.\n";

const char kPARAM_CPU_AFFINITY_SERVER_E[] =
    "HTTP server core affinity. This core handles the Quello Tone Web interface, at least the "
    "internal part. Non-critical, you should normally just set this to the same core as the GUI "
    "Thread CPU core.\n";

const char kID_OPEN_AFFINITY[] =
    "CPU core selection for the processing threads. Locking each thread to a fixed CPU core makes "
    "the timing of the processing predictable, which is important for low latency processing. It "
    "also makes it possible to run several Quello Tone instances or other programs on one pc, each "
    "with cores of their own.\n"
    "\n"
    "By default, if these settings are left to Any, the OS (Windows, Linux, Mac OS X) will control "
    "what runs on which core. That works fine in most situations.\n"
    "\n"
    "Core 0 handles the events of the drivers, so at very low latencies it's best not to use it for "
    "the processing threads.\n"
    "\n"
    "On processors with Hyperthreading, every physical core shows up as two cores: cores 0 and 1 "
    "share one physical core, as do cores 2 and 3, and cores 4 and 5. The two main processing "
    "threads should be placed on cores that do not share a physical core. For example, on a "
    "four-core processor that shows eight cores, use core 2 and core 4 for the two processing "
    "threads, and core 0 for the threads that are not time critical, such as the GUI and the web "
    "server.\n";

const char kPARAM_cpu_nof_threads[] =
    "Number of parallel processing threads. Splitting the processing over several threads lets "
    "Quello Tone use more CPU cores, so heavier settings can be processed in real time. Every extra "
    "thread adds latency, because the blocks of audio pass the threads one after the other.\n"
    "\n"
    "Only use more than one thread if a single core cannot keep up with the processing.\n";

const char kPARAM_ALLOW_MULTICORE_new[] =
    "Enables using a separate thread (which usually uses a CPU core) for each channel. Where "
    "Parallel threads (adds latency) adds latency, this setting can actually slightly reduce latency "
    "because the calculations finish faster.\n"
    "\n"
    "This should always be enabled, unless you really need to let Quello Tone use only one core. By "
    "using multiple cores, about 70% more audio can be processed in the same amount of time.\n"
    "\n"
    "This option has no effect on a PC with only one CPU core (and no hyperthreading), or (on "
    "Windows) if the environment flag NUMBER_OF_PROCESSORS is set to 1.\n"
    "\n"
    "See also Parallel threads (adds latency).\n";

const char kID_OPEN_CPU_AND_LATENCY_VIEW[] =
    "How much of the available time is spent for processing. This is not the same as the overall "
    "system CPU load. What it shows is how much of the time Quello Tone is busy with processing in "
    "each processing thread - it could also be waiting. \n"
    "\n"
    "If this bar is nearly full (around 90% or higher) you can expect performance problems such as "
    "hiccups in the audio.\n"
    "\n"
    "Please note that overhead such as resampling (used when enabling Synchronize input to output "
    "sound cards or Synchronize FM transmitters) is not displayed in this graph, but does take extra "
    "time.\n";

const char kID_OPEN_CPU_AND_LATENCY_VIEW2[] =
    "How much of the available time is spent drawing the user interface. If this is high, lower the "
    "screen refresh speed.";

const char kID_SUBLEVEL_GLOBAL_SCHEDULER[] =
    "Schedule loading of different .kps settings files";

const char kID_OPEN_SCHEDULE[] =
    "Loads a settings file automatically whenever it changes. This feature continuously looks for a "
    "Poll KPS file path on disk. It is loaded upon startup, and every time its date/time changes. "
    "The date and time of the file are checked 4 times per second.\n"
    "\n"
    "The modification date is only accurate op to seconds. So changes less than a second after the "
    "previous changes may be ignored. It's best to write the new settings to a file with a different "
    "name first, and then rename it to the name that is being polled.\n"
    "\n"
    "The new file only needs to contain the changes - it is read \"on top of\" the already existing "
    "data. For example, to change the Pre Amp value, use:\n"
    "\n"
    "[Common]\n"
    "Pre amplifier=10\n"
    "\n"
    "Warning: abrupt changes of some settings can be audible.\n";

const char kNOSAVEPARAM_PollKpsFileEnabled[] =
    "Enables polling of the settings file. The file set in Poll KPS file path is loaded at startup "
    "and every time it changes.\n";

const char kNOSAVEPARAM_PollKpsFileName[] =
    "The settings file (.kps) to poll. It is loaded at startup and every time its date/time changes, "
    "as long as Poll KPS file is enabled.\n";

const char kID_SUBLEVEL_GLOBAL_WEB[] =
    "Web interface to configure Quello Tone remotely. Quello Tone contains a web server that shows "
    "all the Quello Tone settings in a browser, enabling configuring it from a remote pc, phone or "
    "tablet.\n"
    "\n"
    "Important: At this moment the web interface is NOT protected against unauthorized use. Anyone "
    "can get in and change settings. So DO NOT USE THIS on a system with an open internet "
    "connection.\n"
    "\n"
    "Metering is not visible in this interface, so if you can, it's often easier to use a program "
    "like TeamViewer to login to the pc remotely.\n";

const char kPARAM_WebserverEnable[] =
    "Enables the web interface. Important: At this moment the web interface is NOT protected against "
    "unauthorized use. Anyone can get in and change settings. So DO NOT USE THIS on a system with an "
    "open internet connection.\n"
    "\n"
    "Both enabling and disabling the web interface requires a restart!\n";

const char kPARAM_WebserverPort[] =
    "The port of the web interface. To open the web interface, type the IP address of the pc, a "
    "colon and this port number in the address bar of a browser. For example, if the port is 8080 "
    "and you work on the pc itself, use: http://127.0.0.1:8080/\n";

const char kPARAM_WebServer_Whitelist[] =
    "Whitelist of IP addresses for web interface access. The IP addresses in this list can access "
    "the web interface. There are several ways to specify IP address ranges, here are some examples:\n"
    "127.0.0.1 Just 127.0.0.1.\n"
    "192.*.*.* Any address that starts with 192.\n"
    "192.0.0.0/8 Only check the first 8 bits, so any address that starts with 192.\n"
    "192/8 Only check the first 8 bits, so any addres that starts with 192.\n"
    "127.0.0.1, 192.168.100.101 Those two addresses.\n";

const char kID_SUBLEVEL_IO[] =
    "Settings that control I/O behavior.";

const char kID_SUBLEVEL_SOUNDCARDS[] =
    "Configuration of input and output sound cards, and synchronization. Besides choosing sound "
    "cards, this section also lets you configure FM transmitter synchronization, which can be used "
    "to synchronize the sound at multiple FM transmitter sites, using a normal Shoutcast or other "
    "stream as input.\n"
    "\n"
    "A few notes: \n"
    "  * If you want low latency audio, use ASIO for both input and output. If you don't use ASIO, "
    "Windows gives you an extra 100-300 ms of latency, which is far too much if you are listening to "
    "yourself for example on a headphone.\n"
    "  * If you use multiple sound cards which don't share the same clock, the output buffer will at "
    "some point get underruns (causing drops in audio) or overruns (causing some pieces of audio to "
    "get lost). See Synchronize to output for a (partial) solution. \n";

const char kID_OPEN_SC_DISPLAY_SYNC[] =
    "Synchronization of the metering to the input or to the output.";

const char kPARAM_DISPLAY_SYNC[] =
    "Select what to synchronize the display to. If you choose input, events are shown as fast as "
    "possible, to match the incoming levels even if the output is sent out with a delay.\n";

const char kID_SOUND_CARDS_RESTART[] =
    "Restarts the whole sound card section.";

const char kPARAM_SOUND_CARDS_RESTART[] =
    "Restarts the whole sound card section. Try this is you are running into trouble (buffer "
    "underruns, sound cards that refuse to connect).\n"
    "\n"
    "Normally, in case of trouble this is done automatically, so you should never need this.\n";

const char kID_SUBLEVEL_SOUNDCARDS_GENERIC[] =
    "The sample rate of input and output.";

const char kID_OPEN_SCFREQ[] =
    "General sound card settings.";

const char kPARAM_INPUT_SampleRate[] =
    "The sample rate to use for input. Normally, the output sample rate will be identical to the "
    "input sample rate. The only exception is when you are not using ASIO, the samle rate is lower "
    "than 128 kHz and FM output is used.\n"
    "\n"
    "If you use samle rates above 48 kHz, the audio will be downsampled before processing and "
    "upsamled again afterwards. 88.2 and 176.4 kHz are downsampled to 44.1 kHz, 96 and 192 kHz are "
    "downsampled to 48 kHz.\n"
    "\n"
    "The sample rate has a small effect on the latency and CPU load. At 48 kHz there is a bit more "
    "data that needs to be processed, which increases the CPU load slightly. The latency is a bit "
    "smaller because a block of the same number of samples is a bit smaller. If you use 32 kHz or a "
    "multiple thereof, the CPU load is a lot smaller - but you should only use it if you don't need "
    "any audio above approx. 14 kHz.\n"
    "\n"
    "If you want to use FM output with stereo and RDS encoding, and you are using ASIO, then the "
    "sample rate must be set to at least 128 kHz - 176.4 or 192 are preferred. If you don't use ASIO "
    "for the output, the output sound card will automatically be opened with a high enough sample "
    "rate to send out the stereo and RDS signals.\n"
    "\n"
    "Important: If you are not using ASIO and you are using Windows Vista, 7 or 8, you need to make "
    "sure that the sound card driver is configured to use the same sample rate that you are setting "
    "in Quello Tone, otherwise Windows will resample it, which causes artifacts any may cause the FM "
    "output to not work at all. Go to Controls Panel -> Sound -> The sound card that you want to use "
    "-> Advanced -> Standard setting.\n";

const char kID_SUBLEVEL_SOUNDCARDS_ASIO[] =
    "Use ASIO for input and output. Use this if possible! This gives better control over the sound "
    "card leading to less potential problems, and it greatly reduces the delay between input and "
    "output.\n";

const char kID_OPEN_ASIO[] =
    "ASIO device and block size settings.";

const char kNOSAVEPARAM_ASIO_Device[] =
    "The ASIO device to be used. Only one ASIO device can be used in a program at once.\n";

const char kPARAM_ASIO_BlockSize[] =
    "Override the default ASIO block size. The ASIO block size is typically set by the ASIO driver. "
    "In most cases it's possible to overrule the ASIO block size, to get lower latencies, or to use "
    "bigger blocks to improve stability. Too small block sizes can cause very brief clicks in the "
    "audio, depending on the CPU, Windows version and sound card driver).\n"
    "\n"
    "Note that some drivers don't allow using different block sizes, and not all sizes work on all "
    "devices. If a selected block size is not accepted by the driver, Quello Tone will try to "
    "increase it until it is accepted.\n";

const char kPARAM_SoundCardBuffer_Redundancy[] =
    "Protects against clicks and pops due to buffer underruns. When the ASIO buffer size is set very "
    "small, to minimize latency, in some cases a block of audio may not yet be available when it "
    "needs to be sent to the ASIO driver, which normally results in audible clicks.\n"
    "\n"
    "This setting lets Quello Tone predict the data that would be sent to the sound card, and lets "
    "it send that instead. This masks most of the clicks and pops, but not entirely.\n"
    "\n"
    "It would make sense to have this option enabled at all times, but to more easily hear when the "
    "buffer setting is correct, it is advised to turn this checkbox off when you are setting the "
    "buffer sizes, and on again afterwards as some extra protection.\n";

const char kPARAM_ASIO_CONFIG[] =
    "Opens the control panel of the ASIO driver. The driver's own settings, such as its buffer size, "
    "can be changed there. Not every driver has a control panel.\n";

const char kPARAM_ASIO_MARIAN_WORKAROUND[] =
    "The Marian Trace Alpha sound card driver for Windows 7 (probably also Windows Vista and 8) "
    "causes some systems to lock up completely after running for some time - typically a few days.\n"
    "\n"
    "The cause of this appears to be something that's timing-related: If the ASIO code in Quello "
    "Tone returns control to the driver very quickly, it happens more frequently (within a few hours "
    "instead of days).\n"
    "\n"
    "If this slider is set higher, the time before control is given back to the sound card driver is "
    "increased, which seems to completely remove the lock-ups.\n"
    "\n"
    "For non-Marian cards, and for Marian cards on Windows XP, you can safely set this slider to 0 "
    "(which slightly reduces the CPU load). The default setting (3) fixes the problem for all the "
    "people who have reported this issue so far; if you run into it anyway, you can try a higher "
    "value. Please contact us if this does not fix the issue.\n";

const char kID_OPEN_INPUTSOUNDCARD_ASIO[] =
    "ASIO ports of the main input. Selecting a port here overrules the Main input device.\n";

const char kPARAM_AsioInput1_1[] =
    "ASIO left channel input. If ASIO is enabled, selecting an ASIO input port here overrules the "
    "setting in Main input. As soon as an ASIO input port is selected, ASIO will be used and the "
    "buffer filling display will turn from blue to green.\n";

const char kPARAM_AsioInput1_2[] =
    "ASIO right channel input. See Left. You can select two sound card input channels for stereo "
    "input.\n";

const char kID_OPEN_SCA_ASIO[] =
    "Second audio input, mostly used for SCA audio encoded at 67 kHz.";

const char kID_OPEN_NORMALSOUNDCARD_ASIO[] =
    "Sound card settings for normal (non-FM) output.";

const char kID_OPEN_SCFM_ASIO[] =
    "Sound card settings for FM output. Note that if you use ASIO for FM output and the sample rate "
    "is not at least 176.4 kHz, some parts of the FM spectrum cannot be sent to the sound card.\n";

const char kID_SUBLEVEL_SOUNDCARDS_INPUT[] =
    "Input audio settings. You can receive input using ASIO (preferred if your sound card supports "
    "it), the standard Windows audio layer, and if you have installed VLC, an audio stream.\n";

const char kNOSAVEPARAM_INPUT1_Device[] =
    "Sound card to use for audio input. If this is set to Streaming (via VLC), a stream is used for "
    "input instead. This setting can be overruled by Left and Right.\n";

const char kPARAM_INPUT1_URL[] =
    "Stream address, if Main input is set to Stream (via VLC) A valid address of a stream that VLC "
    "can decode. This requires that VLC (32 bit version for 32 bit Quello Tone, 64 bit version for "
    "64 bit Quello Tone) is installed on your system. Currently only works in Windows.\n"
    "\n"
    "If you have a problem with a stream, please try if you can open it in VLC Media Player "
    "directly.\n"
    "\n"
    "If necessary you can supply extra VLC command line arguments after the URL. For example "
    "--extraintf logger -vvv will show a logging window that might be useful to find out what's "
    "happening exactly (do not turn this on during normal usage because it can make things "
    "unstable). Other options can be used to control sample rate, buffering and more. For a full "
    "list of options (some can cause big problems when using them from within Quello Tone) see VLC "
    "command line help.\n";

const char kID_OPEN_INPUTSOUNDCARD_LIVEWIRE[] =
    "AES67 input. With this, you can read AES67 (or other RTP) streams.\n";

const char kPARAM_Input1_LiveWire_MaxDelay[] =
    "Maximum time after the expected time of receiving an AES67 packet to give up and insert "
    "silence. This value must be higher than all the output buffer sizes to avoid problems when "
    "there are network issues.\n";

const char kID_OPEN_INPUTSOUNDCARD_GAIN[] =
    "Corrects the input level and the balance between left and right.";

const char kPARAM_INPUT1_Gain[] =
    "Adjusts the input level to reach around 0 dB peak level. Many studios use a lot of headroom in "
    "their signal, they feed the processor at levels like -24 dB. The built-in presets in Quello "
    "Tone were designed for input that reaches levels upto about 0 dB regularly. If you feed the "
    "audio at -24 dB, certain filters (Virivuzed, Noise gate, AGC) don't function properly and the "
    "sound will be bad.\n"
    "\n"
    "Of course, it should still be possible for studios to use a large amount of headroom. With this "
    "slider you can adjust the level such that under normal circumstances the peaks are at about 0 "
    "dB. If peaks are occasionally louder, that's no problem - no cliping is performed and no "
    "distortion is created.\n";

const char kPARAM_INPUT1_Gain_Balance[] =
    "Adjusts for different input levels on left and right channel. If the left and right channel "
    "input levels aren't perfectly equal (which might happen for example if you're using some analog "
    "equiment), this slider allows you to correct it. A negative value means that the left channel "
    "is boosted, a positive value means that the right channel is boosted. Don't look too much at "
    "the value, instead play some mono audio and adjust this slider until the input levels (which "
    "you can see in the VU meters) are equal for left and right.\n"
    "\n"
    "Most other devices (including amplifiers) will reduce the level of a channel instead of "
    "increasing it. The reason to increase the level is that otherwise it's more difficult to show "
    "both the original and the modified (by Gain and Balance) volume levels - one channel could be "
    "made louder while the other could be made softer.\n";

const char kPARAM_TRIPLEAUDIO_select_different_channels[] =
    "Selects which input channels are used for left and right. Use this to swap the channels, or to "
    "use only the left or only the right channel (mono) when the other one is not connected.\n";

const char kID_OPEN_SCFM_SYNC[] =
    "Synchronization of the input to the output sound card.";

const char kPARAM_sample_rate_follow_enabled[] =
    "Resamples the input to match the output sample rate. If you use a different sound card for "
    "input and output, chances are that the sample rates do not match perfectly and after some time "
    "(hours to days) the output buffers suffer from underruns (buffer is empty, moment of silence "
    "gets inserted) or overruns (buffer is too full, input is ignored and some audio is lost).\n"
    "\n"
    "The same problem occurs if you feed the input through a virtual audio cable (VAC, VB Cable).\n"
    "\n"
    "Enabling this setting matches the input sample rate to the output sample rate.\n"
    "\n"
    "Note that this uses extra processing power, so if it is not needed you should keep it turned "
    "off.\n";

const char kPARAM_sample_rate_follow_speed[] =
    "Controls how fast synchronization works Synchronization is done by slightly changing the sample "
    "rate of the input signal. This means that it has a (small) effect on the pitch of audio. Using "
    "a faster speed means that synchronization works faster, but gets more audible.\n"
    "\n"
    "The default setting is 1%, which means that the maximum possible adjustment if things are "
    "really wrong is 1%.\n";

const char kPARAM_sample_rate_follow_resample_quality[] =
    "The quality of the resampling that synchronization uses. Higher values give a cleaner sound, "
    "but use more CPU power.\n";

const char kID_OPEN_INPUTSOUNDCARDTILT[] =
    "Input tilt correction. Corrects the tilt (a sloped waveform) that an RC highpass filter in the "
    "sound card or in an earlier device causes in the input signal, by inverting the effect of one "
    "or two RC stages.\n";

const char kPARAM_inputtilt_on[] =
    "Enables tilt correction.";

const char kPARAM_inputtilt_rc[] =
    "RC value of the first highpass filter. Tilt is usually caused by a Resistor and Capacitor (RC) "
    "circuit, which acts as a highpass filter. For example, a sound card might use an RC circuit to "
    "remove DC offset from a signal. Unfortunately, this also reduces the audio quality and makes "
    "processing more difficult.\n"
    "\n"
    "The tilt correction filter in Quello Tone inverts the effect of an RC circuit, thus restoring "
    "the original signal (except for the DC offset).\n"
    "\n"
    "This slider sets the RC value of the RC circuit to be inverted.\n";

const char kPARAM_inputtilt_rc2_link_to_rc[] =
    "Makes Override second lows tilt correction stage setting identical to Lows tilt correction "
    "(RC). In all the cases that we have seen so far, this gives the best results.\n";

const char kPARAM_inputtilt_rc2[] =
    "RC value of the second highpass filter. Some signal paths contain two RC circuits in series. "
    "This slider sets the RC value of the second one, which is inverted as well.\n"
    "\n"
    "See also Lows tilt correction (RC).\n";

const char kPARAM_inputtilt_fadespeed[] =
    "Protection against restoring DC offsets. To avoid restoring a DC offset, if the inversion of "
    "the RC circuits causes a large offset, this slider controls how fast this DC offset is removed. "
    "Default value is 100%, you should probably leave it there.\n";

const char kID_OPEN_INPUTSOUNDCARDTILT2[] =
    "Shows the input before (left) and after (right) tilt correction.";

const char kID_SUBLEVEL_SOUNDCARDS_SCAINPUT[] =
    "Second audio input, mostly used for SCA audio encoded at 67 kHz. Note that this is NOT intended "
    "to feed an external RDS encoder.\n";

const char kID_OPEN_SCA[] =
    "Sound card settings for Input #2.";

const char kPARAM_INPUT2_Enabled[] =
    "Enables Input #2.";

const char kNOSAVEPARAM_INPUT2_Device[] =
    "Sound card to use for Input #2 (SCA input). If this is set to Streaming (via VLC), a stream is "
    "used for input instead. This setting can be overruled by the ASIO channel selections of Input "
    "#2.\n"
    "\n"
    "If Input #2 uses a different sound card than the main input, hiccups may occur on one of the "
    "inputs, because the two sound cards do not share the same clock.\n";

const char kID_OPEN_SCA_NONSCA[] =
    "Other uses of Input #2: external RDS, combining it with the main input, or using it as a backup "
    "input.";

const char kPARAM_INPUT2_ExternalRDS[] =
    "Enables external RDS input via Input #2. Internally, the pilot will be synchronized to the "
    "incoming RDS signal - any incoming pilot signal will be ignored. If this RDS signal is of "
    "really bad quality, it might cause problems, and if the RDS signal is weak the internal stereo "
    "pilot generator will take over. Except for that, the input level does not matter.\n";

const char kPARAM_INPUT2_AddToInput1[] =
    "Combine both inputs and use the result as processing input, or setup a backup input. This can "
    "be used either for providing a backup input and switching to it in case of signal loss, or to "
    "combine signals from multiple studio's without electrically coupling them.\n";

const char kPARAM_INPUT2_AddToInput1_AsBackup[] =
    "Don't combine the inputs, but use Input #2 as backup.";

const char kPARAM_INPUT2_AddToInput1_AsBackup_Level[] =
    "Main input silence detection threshold level. Only used if Don't combine the inputs, but use "
    "Input #2 as backup. is checked.\n";

const char kPARAM_INPUT2_AddToInput1_AsBackup_Time[] =
    "Minimum time of detecting silence before switching to Input #2. Only used if Don't combine the "
    "inputs, but use Input #2 as backup. is checked.\n";

const char kID_SUBLEVEL_SOUNDCARDS_NORMAL[] =
    "Settings for normal (non-FM) output. If FM processing is used, then the normal output contains "
    "the signal after demodulating and de-emphasis. It should be similar to the sound that people "
    "hear on their FM radios.\n";

const char kPARAM_NORMALOUTPUT_Enabled[] =
    "Enables the normal (non-FM) output.";

const char kNOSAVEPARAM_NORMALOUTPUT_Device[] =
    "Sound card to use for the normal (non-FM) output. The ASIO channel selections of this output "
    "overrule this setting.\n";

const char kPARAM_DSO_WinampOutput[] =
    "Selects the signal of the Normal output. While the FM Output carries the signal of the FM (or "
    "AM) transmitter, the Normal output can play a different signal, for example for streaming or "
    "monitoring.\n"
    "\n"
    "If you select a separately processed output, clipping and limiting will be done separately for "
    "the FM Output and Normal outputs. That way, for example, a stream doesn't suffer from the loss "
    "of highs that FM pre-emphasis causes.\n"
    "\n"
    "Options are:  Input without processing  Plays the original input. Can be useful for monitoring. "
    "De-emphasized version of FM outputWhat listeners will hear on an FM receiver. Separately "
    "processed streaming inputSeparate clipping and limiting for the stream. Separately processed "
    "pre-emphasized left/right FM outputPre-emphasized stereo FM output, without composite clipper. "
    "Separately processed de-emphasized left/right FM outputDe-emphasized stereo FM output, without "
    "composite clipper.\n"
    "\n"
    "If separate processing is needed, the CPU load will go up. The button next to the signal "
    "selection lights up when that is the case.\n";

const char kPARAM_NORMALOUTPUT_Volume[] =
    "The normal (non-FM) output volume.";

const char kPARAM_NORMALOUTPUT_BufferSize[] =
    "The buffer size of the normal (non-FM) output. A bigger buffer protects better against hiccups "
    "in the audio, but adds latency. The buffer can also be used as a diversity delay, to line up "
    "this output with another signal.\n";

const char kID_OPEN_NORMALSOUNDCARD_RESTART[] =
    "Controls buffer restarting. If the sound card buffer is nearly empty or nearly full for a "
    "longer period of time, which indicates that some sort of problem has occurred and might lead to "
    "hiccups in the audio, this will automatically act as if Restart sound cards is pressed.\n";

const char kPARAM_NORMALOUTPUT_AutoRestart[] =
    "Automatically restarts the sound cards on buffer issues. If the output buffer stays nearly "
    "empty or nearly full for a longer period of time, Restart sound cards is triggered "
    "automatically.\n";

const char kPARAM_NORMALOUTPUT_AutoRestart_Below[] =
    "Restarts if the output buffer is filled below this percentage for a longer period.";

const char kPARAM_NORMALOUTPUT_AutoRestart_Above[] =
    "Restarts if the output buffer is filled above this percentage for a longer period.";

const char kID_OPEN_SCFM_SYNC2_NORMAL[] =
    "Synchronizes the Normal to the FM Output. If different sound cards are used for FM and non-FM "
    "(streaming, HD, DAB, listening) outputs, they will drift after a while, which leads to hiccups "
    "or lost audio. By enabling synchronization, the Normal will be synchronized to match the FM "
    "Output sample rate. This is also needed when one of the sound cards is a virtual cable.\n";

const char kPARAM_sample_rate_follow_enabled2_NORMAL[] =
    "Enables synchronization. If this is set to Auto, Quello Tone will compare sound card names to "
    "'guess' if synchronization is needed. If the latency is very low, Auto will never enable "
    "synchronization.\n";

const char kPARAM_sample_rate_follow_extraoffset_NORMAL[] =
    "Extra delay for synchronization. This can be used for example to synchronize a DAB or HD signal "
    "to the FM signal, with the amount of shift in time that's needed to make them arrive "
    "simultaneously at a receiver.\n";

const char kID_SUBLEVEL_SOUNDCARDS_FM[] =
    "Settings for FM output.";

const char kPARAM_DSO_Volume[] =
    "FM output volume. Need to be calibrated for a compliant FM signal!";

const char kPARAM_DSO_Volume2_Separate[] =
    "Enables separate volume control for the 2nd (right) channel. Used when you have multiple "
    "transmitters connected to a single Quello Tone instance.\n";

const char kPARAM_DSO_BufferSize[] =
    "The buffer size of the FM output. A bigger buffer protects better against hiccups in the audio, "
    "but adds latency. The buffer can also be used as a diversity delay, to line up this output with "
    "another signal.\n";

const char kID_OPEN_FMSOUNDCARDTILT2[] =
    "Shows the output before (left) and after (right) tilt correction. Important: You need to make "
    "sure that there's enough headroom for the tilt correction. So, if you feed a 15 Hz square wave, "
    "the waveform should not clip. If it does, you need to lower the output level to the sound card "
    "(and adjust the transmitter to handle the lower level).\n";

const char kPARAM_fmoutputtilt_tone_freq[] =
    "The frequency of the calibration test tone. Only used when the test tone is Sine, Square or "
    "Smooth Square; the other test tones ignore it.\n";

const char kID_OPEN_SCFMTILT[] =
    "Tilt correction for the FM output. Almost all sound cards (except Marian's) and some "
    "transmitters behave like a highpass filter (an RC circuit) at their output. For audio that is "
    "hardly noticeable, but a tightly clipped MPX signal gets overshoots because of it. This filter "
    "reverses the effect of the RC circuit, so the signal arrives at the transmitter as intended.\n"
    "\n"
    "An example, measured on the built-in sound card of a laptop, with the transmitter calibrated to "
    "75 kHz deviation for a 1000 Hz sine wave at full level:\n"
    "\n"
    "Without tilt correction:\n"
    "  * 15 Hz sine wave: 74 kHz\n"
    "  * 1000 Hz sine wave: 75 kHz\n"
    "  * 60000 Hz sine wave: 73 kHz\n"
    "  * 15 Hz square wave: 91 kHz\n"
    "\n"
    "After calibrating the tilt correction:\n"
    "  * 15 Hz sine wave: 75 kHz\n"
    "  * 1000 Hz sine wave: 75 kHz\n"
    "  * 60000 Hz sine wave: 73 kHz\n"
    "  * 15 Hz square wave: 75 kHz\n";

const char kPARAM_fm_calibrate_hightilt_on[] =
    "Enables Highs correction. Some sound cards have a lowpass filter that affects the highest "
    "frequencies that are needed for FM (the stereo/RDS area). This checkbox enables compensation "
    "for that.\n";

const char kID_OPEN_SCFM_SYNC2[] =
    "Synchronizes audio on FM transmitters using standard Shoutcast etc. streams. When several "
    "transmitters carry the same program and their reception areas overlap, their audio must be in "
    "sync. Normally that requires expensive dedicated links. Quello Tone can do it with ordinary "
    "streams: at every transmitter site, Quello Tone receives the stream and very slightly adjusts "
    "the speed of the audio until it matches the other sites.\n"
    "\n"
    "Quello Tone can synchronize any type of stream that you can feed to it, as long as it gets the "
    "audio as soon as it arrives (it should not be buffered elsewhere).\n"
    "\n"
    "See also Max dynamic adjustment and Turbo.\n";

const char kPARAM_sample_rate_follow_maxchange[] =
    "Maximum amount of speed adjustment. See also Relative adjust. This limits the maximum amount of "
    "speed adjustment.\n";

const char kPARAM_sample_rate_follow_turbo[] =
    "Faster synchronization after startup of after loss of signal. During normal operation, the "
    "synchronization should be done very prudently. But directly after connecting or reconnecting to "
    "a stream, to avoid taking multiple hours to reach synchronization, it can be done a bit faster. "
    "Turbo controls how fast the speed can be adjusted in this situation. Note that the maximum "
    "amount of speedup is still controlled by Max dynamic adjustment, so if that is not set too high "
    "it should still be nearly unnoticeable. The Relative adjust effect is increased in Turbo mode, "
    "so there is no big slowdown when the target point is reached.\n";

const char kID_OPEN_SCFM_SYNC3[] =
    "Sample-exact synchronization between 2 transmitters at the same frequency.";

const char kPARAM_fm_mpx12_sync_delay[] =
    "Time to delay Channel. Time is measured in samples here.\n";

const char kID_SUBLEVEL_FM_CALIBRATE[] =
    "This is obsolete and should normally not be needed anymore.";

const char kID_SUBLEVEL_SOUNDCARDS_LQLL[] =
    "Settings for Low Latency Monitoring Output.";

const char kNOSAVEPARAM_LQLLOUTPUT_Device[] =
    "The sound card to use for Low Latency Monitoring Output. Note that using Low Latency Monitoring "
    "Output without ASIO is useless because the delay that Windows adds is far too big.\n";

const char kPARAM_LQLL_Volume[] =
    "The Low Latency Monitoring Output volume. Must be set low enough to handle spikes because no "
    "clipping is performed on this output.\n";

const char kPARAM_QualityLatency_BlockSize_LQLL[] =
    "Processing latency for the Low Latency monitoring (lower quality). Comparable to Processing "
    "latency, but for the low latency output.\n"
    "\n"
    "Quality 128 gives a processing latency of under 3 ms, allowing a total input-to-output latency "
    "of about 5-6 ms. At 256, the processing latency is a bit below 6 ms, with a total "
    "input-to-output latency of around 9 ms.\n";

const char kPARAM_QualityLatency_Quality2_LQLL[] =
    "Enables higher quality Low Latency monitoring (lower quality). This setting greatly reduces "
    "artifacts in the low latency monitoring output. Turning this feature on doubles the CPU load of "
    "the low latency processing. It does not affect the other outputs.\n";

const char kID_SUBLEVEL_SOUNDCARDS_SELFTEST[] =
    "Built-in self test to check sound card behavior. The self test generates a report that can be "
    "used to determine if the sound card in the system behaves properly. Among others, it measures "
    "the sound card frequecy response, noise level and distortion.\n"
    "\n"
    "To use this, \n"
    "  * In the Quello Tone instance that will measure the output (this can be the same one that "
    "sends out the test tones, but it can also be a different instance on a different pc), first set "
    "up the Output folder where the report will be written to.\n"
    "  * Then enable Check self test audio on that same pc.\n"
    "  * Then, on the pc that will send the test tones, enable Send self test audio. \n"
    "\n"
    "Make sure that the receiving instance is listening to the correct output. The test will take "
    "several minutes, when it's finished a text file will be written in the output folder. The text "
    "file name contains the start date and time of the test.\n";

const char kID_SUBLEVEL_STREAMOUTPUT[] =
    "Sends the audio to a streaming (IceCast) service, or streams directly. Warning: This uses "
    "libVLC. libVLC works, but the MP3 and AAC-codecs are sub-par and should not be used. "
    "ogg/Vobris, FLAC, WAVE etc are of course fine and can be used without issues, but for MP3 or "
    "AAC streaming we advise to use an external streaming program.\n"
    "\n"
    "To make this work, VLC Media Player 2 or 3 must be installed. For 32 bit Quello Tone, 32 bit "
    "VLC Media Player must be installed, for 64 bit Quello Tone, 64 bit VLC Media Player is needed.\n";

const char kPARAM_STREAMOUTPUT_Via[] =
    "Select internal streaming (preferred!) or streaming via libVLC. Internal streaming is more "
    "stable and sounds better, but for now it supports fewer options.\n";

const char kPARAM_STREAMOUTPUT_Volume[] =
    "Sets the output level of the stream. You should always leave enough headroom because lossy "
    "codecs cause overshoots. How big these are depends on the codec and bitrate. Typically, values "
    "between -1 and -2 dB are usually fine.\n";

const char kID_SUBLEVEL_KSTR[] =
    "Controls the built-in Kestrune encoder. Kestrune is a codec that can be used to send the full "
    "composite signal, including pilot and RDS, with perfect peak control and no MPEG-like "
    "artifacts, from Quello Tone to your transmitter, using only low bitrates.\n"
    "\n"
    "Several error recovery and redundancy measures are built in.\n";

const char kPARAM_KSTR_Encoder_Enabled[] =
    "Enables Kestrune. Note that separate target IP/Port addresses still needs to be enabled for any "
    "data to go out.\n";

const char kPARAM_KSTR_Bitrate_V0[] =
    "The bitrate that Kestrune uses. For Kestrune 1, 320 kbit/s is normally sufficient, but if L-R "
    "asymmetry is used, a higher value (384 kbit/s) is recommended.\n";

const char kPARAM_KSTR_ResetInterval[] =
    "Sets the time between keyframes. If packets are lost even after the redundant streams and error "
    "correction have been used, audio can only resume after reception of a keyframe.\n";

const char kPARAM_KSTR_RedundancyPacketDelay[] =
    "The number of packets over which the Number of errror recovery packets to send packets are "
    "sent. This is best explained using some numbers. Let's say that Span is set to 64 packets, and "
    "Number of errror recovery packets to send is set to 4 packets. Then that means that for every "
    "64 normal packets, 4 extra recovery packets will be sent. This causes 6.25% (4/64) overhead. "
    "With these settings, of the total of 68 (64 + 4) packets, any set of upto 4 packets can be "
    "recovered if they are lost.\n"
    "\n"
    "With 32 and 2, which has the same amount of overhead, any set of 2 packets of the total 34 can "
    "be recovered if lost.\n"
    "\n"
    "This may seem to be very similar, but packets often are dropped in burst, so typically 64/4 "
    "will recover far more lost packets than 32/2, and even 32/4 will only recover slighty more "
    "packets than 64/4, at double the overhead.\n"
    "\n"
    "The only problem with larger Span values is that they require more delay at the decoder end. If "
    "the first of 64 packets is lost, in order to recover it, at least one recovery packet is needed "
    "to recover it. And the recovery packets are sent after sending all the normal packets in the "
    "Span. So, with 96 packets per second, around 700 ms of latency is needed to enable recovery for "
    "64 packets. For 32 it's only half that.\n";

const char kPARAM_KSTR_RedundancyPacketOverhead[] =
    "The number of recovery packets per Send error recovery data every normal packets. This value "
    "should normally be (a lot) lower than Send error recovery data every.\n";

const char kPARAM_KSTR_TRPMaxBytesPerSecond[] =
    "The maximum total bitrate of normal plus recovery packets. Recovery packets can in some cases "
    "be a bit bigger than normal packets. So a few kbit/s overhead is recommended. If no overhead is "
    "available above the (calculated) total bitrate based on normal plus recovery packets, then any "
    "excess recovery packets are dropped.\n";

const char kID_OPEN_KSTR_SECURITY[] =
    "Settings that protect the Kestrune stream against external interference.";

const char kPARAM_KSTR_PasswordProtectStream[] =
    "Protects the stream against takeover. The stream is encoded such that it is hard for others to "
    "take it over (\"in the end, anything can be hacked!\").\n";

const char kPARAM_KSTR_Key[] =
    "Hash code used for encoding the stream. This code must be the same on the encoder and all "
    "decoders.\n"
    "\n"
    "In general it's a bad idea to show this code... But: You need it if you ever want to add an "
    "extra decoder to your stream. And if someone has access to this interface, they can interfere "
    "with everything already.\n";

const char kNOSAVEPARAM_KSTR_Password[] =
    "Enables entering a password, which is transcoded to a hash. You can enter a password here, "
    "which is hashed and put in Active hash.\n";

const char kNOSAVEPARAM_KSTR_Hash[] =
    "You can enter a hash code here, to be put in Active hash.";

const char kPARAM_KSTR_IP_0[] =
    "The IP address of a decoder. This IP address must be reachable from the pc on which Quello Tone "
    "runs.\n"
    "\n"
    "It is possible to send multiple streams to the same encoder for redundancy. See also NIC.\n";

const char kPARAM_KSTR_Interface_0[] =
    "The network interface on the pc to send the data to. Typically, the operating system will "
    "automatically figure out to which network port data needs to be sent to reach the target IP "
    "address. But in some cases - especially when using multiple internet providers or links for "
    "redundancy - you might want to decide this yourself. If 2 internet providers are available that "
    "can both reach the target IP address (or, multiple IP addresses that all point to the same "
    "target device), you can decide which data is sent via which provider. The OS will probably "
    "choose the same provider for both streams, which would remove much of the redundancy.\n";

const char kID_OPEN_KSTR_SETTINGS_GPS[] =
    "Enables GPS time stamping. Requires a GPS receiver!";

const char kPARAM_KSTR_gps_stamping_enabled[] =
    "Enables GPS time stamping. Requires a GPS receiver! With GPS time stamping, you can keep "
    "transmitters in a Single Frequency Network (SFN) in sync, within about 1 microsecond (1 "
    "millionth of a second).\n"
    "\n"
    "You have a Single Frequency Network if you have multiple transmitters that transmit at the "
    "exact same frequency with overlapping reception areas. By precisely adjusting the delay between "
    "the transmitter, taking the speed of light, where signals from both transmitters are about "
    "equal in strength and where large groups of potential listeners are into account, you can make "
    "sure that on a line between the transmitters there's good reception, and the signals do not "
    "interfere with each other.\n"
    "\n"
    "Note: This is NOT needed for RDS AF switching!\n";

const char kPARAM_KSTR_GpsNmeaDeviceSelection[] =
    "Selects a GPS NMEA device. In most cases, a driver is needed to talk to GPS receivers, which "
    "typically have an RS232-type interface, to make them work via USB. (If you have an RS232 "
    "interface on your pc, you can probably use it directly.)\n"
    "\n"
    "When selecting a COM port, it will be opened at 9600 baud, 8 bits, Negative parity, 1 stop bit. "
    "For any other settings use Device name.\n";

const char kID_OPEN_KANTAR[] =
    "Kantar watermarking for audience tracking. Kantar embedding currently only works if the Sample "
    "rate is set to 48 kHz or a multiple thereof (96, 192), and Don't process high frequencies above "
    "lowpass filter is disabled.\n"
    "\n"
    "Watermarking writes log files in the Users directory, named after the running program with the "
    "extension .log.\n"
    "\n"
    "Running Kantar watermarking causes an extra delay in the audio. The total delay is equal to the "
    "setting under Processing latency plus the processing delay plus the Kantar delay, which is 2048 "
    "samples. So, the extra delay when enabling Kantar at 48 kHz, compared to the set value, is "
    "128.00 ms for Latency 4096, 85.33 for 2048, 64.00 for 1024, 53.33 for 512, 48.00 for 256, 45.33 "
    "for 128. Note that turning Kantar on or off causes a jump in time of 2048 samples - when "
    "turning it on, it inserts a bit of silence, when turning it off, some audio is discarded.\n"
    "\n"
    "Kantar watermarking resynchronizes its time stamp with the Windows system clock at least once a "
    "day (when a new day starts), plus whenever the timestamp has an offset to the system clock that "
    "exceeds 10 seconds.\n";

const char kPARAM_Kantar_on[] =
    "Enables Kantar watermarking. This is only useful if this type of tracking is used in the area "
    "where you broadcast.\n";

const char kID_Kantar_samples[] =
    "Shows how many seconds the watermarking has worked since the last clock time reset. This is "
    "useful to verify that watermarking is active, and to see when the watermarking clock time has "
    "been updated. If the time doesn't move while this watermark is enabled, watermarking is not "
    "working - you should have received an error message at an earlier point if that's the case.\n"
    "\n"
    "Always verify that the signal that you think you are watermarking is indeed running.\n";

const char kID_Kantar_samples1[] =
    "Shows how many seconds the watermarking has worked since the last clock time reset. This is "
    "useful to verify that watermarking is active, and to see when the watermarking clock time has "
    "been updated. If the time doesn't move while this watermark is enabled, watermarking is not "
    "working - you should have received an error message at an earlier point if that's the case.\n"
    "\n"
    "Always verify that the signal that you think you are watermarking is indeed running. For "
    "example, if you are feeding a left/right demodulated FM signal to a streaming encoder, it may "
    "sound ok but it would have the FM watermark. In that case, no HD signal would be watermarked at "
    "all. So, always verify that the output(s) that you expect to be watermarking are all enabled, "
    "and no others.\n";

const char kID_OPEN_INTRASONICS[] =
    "Intrasonics watermarking for audience tracking.";

const char kID_SUBLEVEL_FM[] =
    "FM transmitter settings. All the settings that are related to the FM signal can be found here, "
    "such as pre-emphasis, stereo and RDS encoding, RDS texts, Dazuremask (ITU-R SM.1268) and ITU-R "
    "BS.412 compliance and multipath distortion protection.\n"
    "\n"
    "Quello Tone can generate the complete composite (MPX) signal, including the stereo pilot and "
    "RDS, and send it directly to the transmitter. This gives the best results.\n"
    "\n"
    "Some people prefer to use Quello Tone only for processing and use a separate RDS and stereo "
    "coder. While this works and still gives a reasonable sound, it makes it impossible to use "
    "Composite Clipping which gives several dB's of extra headroom for mainly the high frequencies, "
    "and features such as multipath distortion protection.\n";

const char kPARAM_SpikeProtection_preemphasize_on_FM[] =
    "Protects the FM signal against overshoots after a lossy link. Adds extra pre-emphasis to the FM "
    "clipper on top of the FM pre-emphasis, to protect the FM signal that is sent to the transmitter "
    "against overshoots, and de-emphasises it again before outputting.\n"
    "\n"
    "Only use this if the signal reaches the transmitter through a lossy (compressed) link. It costs "
    "some loudness.\n";

const char kPARAM_FM_LowpassFilterFrequency_Enabled[] =
    "Enables lowpass filter for FM. This overrules the global lowpass frequency for the FM output.\n";

const char kID_OPEN_FMPREEMP[] =
    "Pre-emphasis settings. To reduce hiss on the receiver, FM stations broadcast high frequencies a "
    "lot louder, and the receiver reduces this again. If you don't configure pre-emphasis correctly, "
    "you'll get a very dull sound that lacks highs. So, if you don't hear enough highs on your FM "
    "station, this is where you should look first.\n";

const char kPARAM_FM_PreemphasisEnabled[] =
    "Enables FM pre-emphasis. If this checkbox is enabled, processing (Advanced Clipper and Hard "
    "Limit output) is done with pre-emphasis.\n"
    "\n"
    "If you want to send pre-emphasized output to a transmitter, make sure that Pre-emphasize output "
    "is also enabled!\n";

const char kPARAM_FM_PreemphasisTime[] =
    "The pre-emphasis setting for your region. For most parts of the world this must be 50 &mu;s, "
    "but in the US 75 &mu;s is used. This means that the increment of high frequencies in the US is "
    "higher than in the rest of the world, which also means that it is more difficult to broadcast "
    "loud highs.\n";

const char kPARAM_FM_PreemphasizeOutput[] =
    "Outputs a pre-emphasized signal. If you leave this disabled and feed the signal to an FM "
    "transmitter, the sound will lack highs. Make sure that this is enabled when using an FM "
    "transmitter.\n"
    "\n"
    "If this checkbox is disabled, processing (Advanced Clipper and Hard Limit output) is done with "
    "pre-emphasis, but signal that's sent to the output is de-emphasized, as it would be in an FM "
    "receiver. This means that you can hear the sound as it would be on a radio, but the signal is "
    "not suitable to send to a transmitter.\n"
    "\n"
    "An exception is when the transmnitter performs pre-emphasis, but chances are that you'll get a "
    "pretty bad signal because in many cases the pre-emphasis circuit in a transmitter is non-phase "
    "linear, and it might not perfectly match the FM specification.\n";

const char kPARAM_FM_StereoEncoder[] =
    "Enables the stereo coder. Requires a 192 kHz capable sound card.\n";

const char kPARAM_FM_PilotVolume[] =
    "The stereo pilot volume, in % of the maximum level.";

const char kPARAM_FM_StereoEncoder_Polar[] =
    "Only to be used for Eastern European OIRT band FM stations. You probably don't need this, if "
    "you do, you know what you're doing. Don't use this if you don't know what it is.\n";

const char kPARAM_FM_RdsEncoder[] =
    "Enables the built-in RDS encoder. See RDS data for more settings.\n";

const char kPARAM_FM_RdsVolume[] =
    "The RDS signal volume, in % of the total level. Higher values may improve RDS reception, but "
    "may also increase multipath distortion and make Dazuremask compliance much harder.\n";

const char kPARAM_FM_RdsEncoderQuadrature[] =
    "Encodes RDS in quadrature mode. This lowers the total (top) of the stereo pilot and RDS signal "
    "from about 13.5 to 12%. Which allows about 0.15 dB extra loudness when not using the Composite "
    "clipping. With the composite clipper the difference is smaller, about 0.02 dB.\n";

const char kID_OPEN_FMDRIVE[] =
    "Composite limiter settings. Use Composite Clipping instead, it works much better.";

const char kPARAM_FM_MPX_oversampling[] =
    "Always use 'ALWAYS', unless you're broadcasting an extremely weak hobby signal.";

const char kPARAM_always_encode_for_high_sample_rate[] =
    "Always uses the Composite Clipping when it's enabled. Normally, composite clipper is disabled "
    "if there's no sound card available that runs at 128 kHz or more. This enforces generating the "
    "composite signal anyway in that situation. Mainly useful for testing.\n";

const char kID_SUBLEVEL_FM_SCA[] =
    "Settings for extra analog audio channels. On the FM band, it's possible to transmit extra "
    "analog audio channels, which can be used for example for audio transmission for the blind, "
    "music for stores etc.\n"
    "\n"
    "These transmissions are normally modulated at 67 and/or 92 kHz. A special receiver is required "
    "to receive it.\n"
    "\n"
    "Please note that broadcasting SCA channels will increase multipath distortion and that the "
    "required frequencies are very high for sound cards - the 92 kHz carrier cannot be transmitted "
    "completely at all.\n";

const char kPARAM_FM_Sca1On[] =
    "Enables the 67 kHz SCA channel.";

const char kPARAM_FM_Sca2On[] =
    "Enables the 92 kHz SCA channel. This will not work properly!";

const char kPARAM_FM_Sca1Volume[] =
    "The 67 kHz SCA channel level. Default is 20%.";

const char kPARAM_FM_ScaLowpass[] =
    "Lowpass frequency of the SCA channels. If this is set too high, other subcarriers such as RDS "
    "at 57 kHz (+/- 2.4 kHz) may be affected.\n";

const char kID_SUBLEVEL_FM_BS412[] =
    "ITU-R BS.412 compliance. In several European countries, FM stations must comply with the ITU-R "
    "BS.412 standard. This standard demands that the total power over any 60 second period is below "
    "a certain threshold.\n"
    "\n"
    "The BS412 limiter keeps the output below this threshold. It does this using 20 different "
    "algorithms that predict future input based on previous input, which together decide what to do "
    "with the sound to keep it below, but as close as possible to, the threshold. It works best if "
    "the input level is already nearly constant.\n"
    "\n"
    "The BS412 limiter in Quello Tone knows how to handle increased highs due to pre-emphasis and "
    "slightly increased bass because other filters respond less to bass (due to ITU-1770). Other "
    "changes, such as heavy use of the equalizer of the multiband compressor or of the bass boost, "
    "can cause trouble.\n"
    "\n"
    "The BS412 graph shows output and filter effect levels in a single graph. The pre-drawn "
    "horizontal lines are 1 dB apart, the darker line on top is at 0 dB.\n"
    "\n"
    "In the graph, you can see lines of different colors: BLACK shows the moving BS412 output level "
    "and should be below, but as close as possible to, the 0 dB line. RED shows slow volume changes. "
    "In general, it's best if this line doesn't drop below -1 dB - bigger drops can be noticeable. "
    "GREEN/PURPLE shows short-term volume drops caused by the compressor. YELLOW spikes show that "
    "the de-esser reduced loud highs. The actual drop of the highs is less than what is depicted "
    "here. BROWN spikes show the de-basser in action. Finally, PINK shows the dynamic adjustment of "
    "the compressor thresholds.\n"
    "\n"
    "You can see the output for the last 5 minutes, the last hour or the last day. Use the \"Large "
    "view\" button for a bigger display, which also shows the maximum FM deviation at the bottom (top "
    "line is +/- 75 kHz, each horizontal line is 10 kHz less).\n";

const char kID_OPEN_412_GEN[] =
    "The most important BS412 settings.";

const char kPARAM_bs412_amplification[] =
    "Amplifies or attenuates the input level before the BS412 limiter. This value should be chosen "
    "to amplify or attenuate the audio level such that it is just above the BS412 target level, to "
    "avoid stress on the BS412 limiter. Red line drops should be limited as much as possible "
    "(preferably no drops below -1 dB) and the green/pink line drops should not get below -2 dB too "
    "often, but the black line should be as close as possible to 0 dB.\n";

const char kPARAM_bs412_target_level[] =
    "Determines the maximum BS412 output level. In most countries where BS412 is mandatory, this "
    "must be set to 0 dB, but in some it's +3 dB. When changing this setting, you may also need to "
    "adjust Drive.\n";

const char kPARAM_bs412_maxdev[] =
    "Lowers the maximum MPX deviation when using BS.412. If you have a sound card that's not "
    "perfectly linear, you can lower this slider a bit to lower the maximum peak level of the "
    "output. The Target level will still be reached, so this can be used to protect against 75 kHz "
    "overshoots.\n"
    "\n"
    "Stations that want to sound smashed can lower this setting further to increase the amount of "
    "clipping.\n";

const char kPARAM_bs412_power_push[] =
    "Controls the BS412 compressor target level, relative to Target maximum level (60 s). Setting "
    "this higher means that the compressor kicks in later, but may result in bigger slow volume "
    "changes.\n";

const char kID_OPEN_412_SLOW[] =
    "Controls the long-term limiter. The long-term limiter adjusts the level very slowly based on 20 "
    "different prediction algorithms that predict future input. If the amount of limiting is less "
    "than about 1 dB (visible as a red line in the BS412 output display), it should normally not be "
    "noticeable.\n";

const char kPARAM_bs412_drop_power[] =
    "Determines how fast the volume is dropped if it is too high BS412 requires that the total "
    "volume stays below a threshold in any 60-second period. If the input level is too high (higher "
    "than Target maximum level (60 s)) at any moment, it needs to be dropped. If this is done fast, "
    "the drop will be less deep, but for short bursts it will be bigger than needed. If the drop is "
    "slow, and the loud sounds last for a longer period of time, the drop will get deeper because "
    "the first part which is too loud needs to be compensated. So, if you broadcast audio with "
    "rapidly changing volume levels, a lower value (say, 2) might work better, for normal music a "
    "value around 3 should be fine. If you're going to broadcast constant tones, go for a higher "
    "value :) .\n";

const char kPARAM_bs412_smart_deesser[] =
    "Limits loud highs before the compressor. Reduces loud (pre-emhpasized) highs before they hit "
    "the compressor. This filter only responds if the total level would be too high.\n";

const char kPARAM_bs412_smart_debasser_pump[] =
    "Chooses between bass reduction or pumping. If the bass gets above the threshold set in LF "
    "limiter threshold, this slider controls if the entire volume should be dropped (causing "
    "pumping) or only the bass (resulting in less bass).\n";

const char kPARAM_bs412_headroom[] =
    "The amount of headroom. If this value is too low, sudden big volume drops (red line) can occur, "
    "which are usually visible as a sharp very deep spike down. This causes a very brief drop in "
    "audio level, which must be inserted at that point because otherwise the signal would have "
    "gotten above the Target maximum level (60 s).\n"
    "\n"
    "However, if you lower this value, the average output level will also be lower (of course, "
    "differences of 0.1 dB are not really noticeable).\n";

const char kID_SUBLEVEL_LOUDNESS_DAZURE2[] =
    "ITU-R SM.1268 compliance settings. The Dazuremask (ITU-R SM.1268) is a mask on the RF spectrum "
    "(see RF spectrum analyzer). Enabling this mask makes the RF spectrum less wide, which improves "
    "multipath distortion and reception strength of your station, and reduces disturbances caused to "
    "weaker stations at nearby frequencies.\n"
    "\n"
    "Using Dazuremask is mandatory in the Netherlands, but it improves reception everywhere. For "
    "stations that don't need to be compliant but do want the improved reception, Multipath clipper "
    "can be used - it has less impact on the audio and the CPU load but it should have the same "
    "advantages.\n"
    "\n"
    "The Dazuremask filter can be used without using Composite Clipping, but the sound quality will "
    "suffer a lot, and the effects of the RDS and stereo pilot cannot be taken into account, which "
    "means that compliance cannot be completely guarranteed.\n";

const char kPARAM_clipper_dazuremask_loosen[] =
    "Don't stay within the mask, allow occasional spikes for better audio quality.";

const char kPARAM_dazure_move_mask_up[] =
    "Make Dazuremask filtering more or less strict. In countries where you have to comply to "
    "Dazuremask, this should never be moved up. But elsewhere, if you want to profit from the "
    "improved reception with less effect on the audio, you can move this slider to make the "
    "Dazuremask filtering more or less strict.\n";

const char kPARAM_dazure_audioquality[] =
    "Decreases the effect of the Dazuremask clipper by using more CPU power. If this is set higher, "
    "multiple RF measurements are done to check if the Dazuremask clipper manages to get the signal "
    "inside the Dazuremask - once it does, the amount of Dazuremask clipping can be reduced, which "
    "also reduces the effect of the Dazuremask clipper on the audio quality and stereo separation.\n";

const char kPARAM_dazuremask_before902_legacy_mode[] =
    "Do not use this unless you CPU can't handle the new mode! Legacy mode is LESS strict and has "
    "much more effect on the audio.\n"
    "\n"
    "Warning: Changing this mode changes the output signal, if you are in a country where you have "
    "to be Dazuremask compliant, you might need to do a new measurement when you turn this setting "
    "off.\n";

const char kPARAM_dazuremask_final_strict_filter[] =
    "Strict (but heavy) filter to remove any remaining overshoots.";

const char kID_OPEN_CLIPDAZURE2[] =
    "Enables Dazuremask clipping mode.";

const char kID_OPEN_DAZURE_CPU2[] =
    "Settings that affect the CPU load and audio quality of Dazuremask clipping.";

const char kID_SUBLEVEL_LOUDNESS_COMPOSITE[] =
    "Composite clipping greatly improves the quality of loud FM transmissions. The composite clipper "
    "can create upto 160% left and right channel modulation while keeping the total modulation at "
    "100%. It also allows the usage of Single Sideband stereo coding and several reception "
    "improvements.\n"
    "\n"
    "If the audio is clipped normally, and stereo encoding and RDS encoding are added afterwards, "
    "the output that is generated will only rarely peak to the maximum modulation. Multiple dB's of "
    "signal headroom are wasted by clipping the audio without looking at the stereo pilot, RDS "
    "signal and how the L+R and L-R modulated at 38 kHz contribute to the peak level.\n"
    "\n"
    "To give a simple example: If there's a high frequency peak in the audio, and both the stereo "
    "pilot and RDS signals are peaking in the opposite direction, then the peak in the audio could "
    "be clipped at a much higher level. It is possible to 'hide' audio peaks inside the holes "
    "created by the pilot and RDS signals. The effect of the 38 kHz modulation of the L-R signal is "
    "even bigger but also much harder to explain.\n"
    "\n"
    "When using normal audio clipping and then adding the stereo and RDS signals, the left and right "
    "channel audio level after demodulation on an FM receiver will always be a bit below 100%. FM "
    "composite limiter overdrive can get it closer to 100%, but it will never exceed 100%. When "
    "using composite clipping, values over 160% can be reached. The audio level coming out of the "
    "receiver still won't exceed 100% though, because only high frequencies can reach levels above "
    "100%, and they are reduced with de-emphasis in the receiver.\n"
    "\n"
    "The composite clipper can not be used if you are using an external stereo coder, and works "
    "slightly less good with an external RDS encoder.\n";

const char kPARAM_composite_clipper_on[] =
    "Enables the Composite Clipper. The composite clipper uses the Advanced Clipper, but uses a lot "
    "more CPU load.\n";

const char kPARAM_Loudness_composite[] =
    "Extra Clipper drive when using composite clipping. Because the composite clipper causes far "
    "less artifacts in the sound, it's usually safe to make the sound a bit louder. This slider "
    "allows you to do that without changing the normal Clipper drive level for when the composite "
    "clipper is turned off.\n";

const char kPARAM_new_clip_method_mirror_varn[] =
    "Varn's clipper efficiency modification. Enables performance optimizations of the composite "
    "clipper that greatly reduce the CPU load, with no noticeable loss of audio quality.\n";

const char kPARAM_clipper_quality_composite_varn[] =
    "Similar to Composite clipping Strictness (CPU), used when Varn's clipper efficiency "
    "modification is enabled.";

const char kPARAM_clipper_quality_composite_varn_reps_upsampled[] =
    "Determines how many clipper steps are oversampled to 768 kHz. Only used when Varn's clipper "
    "efficiency modification is enabled. A higher value uses more CPU load, but it also sounds "
    "slightly better.\n";

const char kPARAM_clipper_quality_composite[] =
    "Controls how strictly the clipper clips. Lower values leave more small spikes in the output "
    "signal, which (if you don't want spikes) need to be removed by HARD LIMIT. And HARD LIMIT "
    "removes the spikes by lowering the output level. Strictness is configurable because higher "
    "Strictness levels cost much more CPU processing power.\n"
    "\n"
    "The Advanced Clipper Strictness (CPU) setting is ignored when the composite clipper is active.\n";

const char kPARAM_composite_clipper_normal_also[] =
    "Don't allow too high peak levels in demodulated audio. Some radios have a problem with very "
    "high demodulated peak levels. Without any reduction, they can reach levels over 160%. Since "
    "stations can also broadcast with too much (more than 75 kHz) modulation, a radio will always "
    "have some headroom - but 60% is just too much for some.\n"
    "\n"
    "Such high spikes only occur occasionally, so clipping them at a lower level (110-130%) does no "
    "affect the audio much.\n"
    "\n"
    "This increases the CPU load. Multipath clipper and Dazuremask have a similar effect (they keep "
    "the peak levels at around 120%), so it is probably better to use those.\n";

const char kPARAM_composite_low_frequencies_traditional_method[] =
    "Slightly increases the quality of low frequencies, at the cost of increased CPU usage. For low "
    "frequencies, composite clipping has far less effect than for high frequencies, but it can still "
    "have some effect. With this checkbox enabled, the bass clippers also run in composite clipping "
    "mode.\n";

const char kPARAM_preclip_oversample_x16[] =
    "Uses composite clipping mode for some preparation steps. Before the actual clipping starts, a "
    "'test' clip is performed to detect quality issues such as drops in other frequencies caused by "
    "loud highs. If this setting is disabled, this test clip is performed at a lower sample rate, "
    "which might slightly affect the result of the measurement.\n";

const char kPARAM_composite_ssb_on[] =
    "Enables Single Sideband stereo coding. Single Sideband (SSB) coding means that the stereo "
    "signal is encoded at the area between 23 and 38 kHz, instead of 23 and 53 kHz. This should "
    "reduce multipath distortion issues because there is less high frequency content.\n"
    "\n"
    "Reports on the effect vary: other manufacturers quote 40% of the listeners getting better "
    "reception, 40% getting worse reception and 20% hearing no difference. Multipath clipper or "
    "Dazuremask are probably better choices.\n";

const char kPARAM_composite_ssb_type[] =
    "Select a single sideband encoding method. When using Single Side Band (SSB), there are multiple "
    "methods to do it. They all may cause a different result, some were made to resemble what other "
    "manufacturers do, others were made based on our own ideas.\n"
    "\n"
    "  * Standard\n"
    "This is how other manufacturers do it. Very low frequencies (upto about 150 Hz) are modulated "
    "normally, anything higher than that is modulated only on the lower sideband.\n"
    "  * Probably optimal\n"
    "Something special happens when a tone of 12666.7 Hz is transmitted in the L-R signal. The upper "
    "sideband frequency (50666.7 Hz) is exactly a multiple of the lower sideband frequency "
    "(25333.3). In the RF spectrum, the energy of these two frequencies gets bundled and much higher "
    "peaks occur.\n"
    "\n"
    "If you have a tone at 1000 Hz, it will be modulated at 37000 and 39000 Hz. Switching to SSB "
    "modulation would create a twice as strong signal at 37000 Hz, which causes much higher peaks in "
    "the RF spectrum and seems more likely to cause reception problems.\n"
    "\n"
    "Probably optimal mode reduces frequencies above 50667 Hz more, but leaves lower frequencies as "
    "they are (dual sideband modulated). \n"
    "  * Steep optimal\n"
    "Similar to Probably optimal, but with a much steeper filter at 50666 Hz.\n"
    "  * Extreme (Pure Hilbert)\n"
    "For testing purposes only, do not use this. Uses perfect SSB modulation. Causes reception "
    "problems in receivers and lower audio levels in the clipper. \n";

const char kPARAM_multipath_clipper_on[] =
    "Enables a clipper mode that's intended to reduce multipath distortion. Multipath clipper mode "
    "combines ideas from a previous multipath clipper implementation and Dazuremask. It probably "
    "reduces multipath distortion.\n";

const char kPARAM_multipath_clipper[] =
    "Chooses between more multipath distortion protection and better sound quality. A higher value "
    "allows more spikes in the RF signal that could cause multipath distortion, but also affects the "
    "audio less.\n"
    "\n"
    "Because the effect on the audio is already very limited, a value of 100% is usually fine.\n";

const char kID_OPEN_ALLOWQUADRATURE[] =
    "Settings for \"Opportunistic SSB/DSB switching\", which reduces the amount of clipping and allows "
    "for more loudness, more dynamics and a cleaner sound. Dual sideband stereo (DSB) and single "
    "sideband stereo (SSB) have peaks at different locations. So, for some moments in time, SSB will "
    "result in having less clipping, and at other moments, DSB will result in having less clipping. "
    "Quello Tone checks both and uses the one that needs the least clipping.\n"
    "\n"
    "Single sideband versus dual sideband peaks:\n"
    "\n"
    "Effect on the spectrum:\n"
    "\n"
    "Audio peak levels after demodulation, for traditional left/right clipping, composite clipping "
    "and composite clipping with L-R asymmetry:\n";

const char kPARAM_composite_add_quadrature[] =
    "Enables \"Opportunistic SSB/DSB switching\".";

const char kPARAM_composite_add_quadrature_steps[] =
    "Determines amount of opportunistic switching analysis vs. CPU load. Higher is better.\n";

const char kPARAM_composite_add_quadrature_cliplevel[] =
    "The maximum amount of asymmetry in the L-R part of the MPX spectrum. Some receivers might not "
    "like large amounts of asymmetry. We have not really encountered issues with it (the effect is "
    "far smaller than that of using SSB stereo), but this setting makes it possible to limit the "
    "effect.\n";

const char kID_SUBLEVEL_FM_RDS[] =
    "The detailed RDS settings. These settings determine the texts that are displayed on a receiver "
    "including dynamic texts such as the current song name, automatic switching to Alternative "
    "Frequencies, broadcasting the current time and date and more.\n";

const char kPARAM_FM_RDS_PI[] =
    "The PI code of your radio station. The PI code controls things like automatic switching to "
    "Alternative Frequencies,. It's important to set this up correctly. Here's why: \n"
    "  * If you use the same code as another station in your area, you might 'steal' listeners from "
    "them (they automatically switch to your station if its reception is better), or you might loose "
    "listeners to them in areas where their signal is better. Beside this, this is extremely "
    "annoying to listeners.\n"
    "  * If you change your code at a later time, some radios where your station has been programmed "
    "on a preset button may turn the sound off because they 'think' it's the wrong station, even if "
    "reception is perfect. Only reprogramming the preset button helps in that case - but no all "
    "listeners will understand this.  PI codes are regulated differently in different countries, "
    "please check with your local authorities what you need to do.\n"
    "\n"
    "The PI code needs to be entered as a hexadecimal number. The default is FFFF, which means that "
    "it should be disabled - but not al receivers adhere to this.\n"
    "\n"
    "The first 2 digits of the PI code are a country code, but again, many receivers ignore it. "
    "Whatever you do, make sure that the last 2 digits are unique in your area, and that they are "
    "not FF.\n";

const char kNOSAVEPARAM_RdsPS[] =
    "The Program Service text (8 characters) that receivers show on their display. The RDS standard "
    "intended the PS text to be static: it should only show the name of the station. In practice, "
    "most stations also use it for changing texts, such as the name of the presenter, the title of "
    "the song or the frequency of the station. That works on most receivers, but some car radios do "
    "not show quickly changing PS texts (for safety reasons) and keep showing the first text they "
    "received.\n"
    "\n"
    "Note that the RDS transmission speed is very low (at most 22 characters per second), so "
    "building up the texts can take some time. Many radios even ignore texts (or portions thereof) "
    "that are not transmitted at least two times. This lowers the effective transmission speed to 11 "
    "characters per second. The RDS signal is also shared with other information, such as the clock "
    "time, the alternative frequencies and RadioText. Quello Tone's RDS encoder contains an "
    "automatic priority mechanism, which lets texts that have just been changed take more bandwidth.\n"
    "\n"
    "Many receivers can only show the capitals A to Z, the digits 0 to 9 and a few signs such as /, "
    "\\, -, < and >. Receivers that cannot show lower case characters turn them into capitals, so "
    "it's best to type the texts in capitals right away.\n"
    "\n"
    "Receivers differ a lot in how they handle the PS text. Most home receivers show a text as soon "
    "as it has been received twice. Many car radios wait until the same text has been received "
    "several times, and some freeze the display while the car is moving, so that the driver is not "
    "distracted. Some portable radios only update their display every few seconds, and receivers "
    "with a display of more than 8 characters may show RadioText instead. Because of all this, a "
    "sequence that looks perfect on one receiver can look quite different on another. Short, slow "
    "sequences that contain the name of the station work best everywhere.\n"
    "\n"
    "The PS text and RadioText use the same notation. The descriptions below are valid for both "
    "types of texts, although some (such as scrolling) are not useful for RadioText due to the slow "
    "transmission speed.\n"
    "\n"
    "CONSTANT TEXT\n"
    "To transmit a text that never changes, simply type it, for example:\n"
    "POWER-FM\n"
    "The PS Text must be at most 8 characters, the RadioText can be up to 64 characters. Any extra "
    "characters are ignored.\n"
    "\n"
    "ALTERNATING TEXTS\n"
    "To show several texts one after the other, type them all. Split the different parts with a / "
    "character. For example:\n"
    "POWER-FM/88.5 FM\n"
    "Shows POWER-FM and 88.5 FM in turns. Receivers that cannot show the . character show a blank "
    "instead.\n"
    "By default, every part of the text will be displayed for 5 seconds. To change this, put a "
    "timing instruction in front of a part, followed by a : character.\n"
    "\n"
    "TIMING\n"
    "1.5s:POWER-FM\n"
    "Displays the text POWER-FM for 1.5 seconds. When specifying a time in seconds, Quello Tone will "
    "automatically make sure that the text is transmitted at least twice so radios can receive it "
    "properly, even if that takes longer than the specified time.\n"
    "3t:POWER-FM\n"
    "Transmits this text 3 times. Quello Tone will transmit this text 3 times, then switch to the "
    "next text. Note that it is possible to use 1t here, but it will lead to bad reception on many "
    "radios.\n"
    "Every part of an alternating text can have a timing of its own:\n"
    "3s:POWER-FM/1.5s:88.5 FM\n"
    "Shows POWER-FM for 3 seconds and 88.5 FM for 1.5 seconds.\n"
    "\n"
    "SCROLLING\n"
    "Scrolling is only useful for PS texts. A single complete transmission of a PS text takes at "
    "least 2 x 8 / 22 = 0.72 seconds (8 characters, transmitted twice, at 22 characters per second), "
    "while for a RadioText it takes 2 x 64 / 22 = 5.8 seconds.\n"
    "For left scrolling, add a < character at the front of your text. To scroll at higher speeds, "
    "add multiple < characters. Right scrolling is also possible, use > for that. Examples:\n"
    "<THE BEST HITS IN TOWN\n"
    "Scrolls the text to the left, one position at a time.\n"
    "<<THE BEST HITS IN TOWN AT HIGH SPEED\n"
    "Scrolls the text to the left, at a higher speed.\n"
    ">THE BEST HITS IN TOWN\n"
    "Scrolls the text to the right.\n"
    "A timing instruction applies to every step of a scrolling text:\n"
    "3t:<<THE BEST HITS IN TOWN\n"
    "Transmits every step of the scrolling text 3 times.\n"
    "\n"
    "TIMING PER POSITION\n"
    "During scrolling, the first position is called '1', the second '2' etc. The last position is "
    "also known as '-1', the one before that as '-2', etc. Every position can get a timing of its "
    "own. A range of positions is written with two dots (..), and the positions are separated by "
    "commas, in front of the : character.\n"
    "A scrolling text is easier to read if its start and its end stay on the display a bit longer. "
    "So what you want is to display positions '1' (start) and '-1' (end) for 1.5 seconds, and "
    "everything in between (2 up to -2) should be broadcast 2 times (the minimum for good "
    "reception). That can be done as follows: 1=1.5s,2..-2=2t,-1=1.5s:\n"
    "Complete example:\n"
    "1=1.5s,2..-2=2t,-1=1.5s:<THE BEST HITS IN TOWN\n"
    "\n"
    "WORD WRAPPING\n"
    "Word-wrapping is enabled by adding two pipe || characters. Every word of the text is then "
    "displayed separately, for example:\n"
    "||THIS TEXT IS WORD WRAPPED\n"
    "A timing instruction applies to every word:\n"
    "1.5s:||THIS TEXT IS WORD WRAPPED\n"
    "Shows every word for 1.5 seconds.\n"
    "If a word does not fit on the display (for PS texts if it's longer than 8 characters), the "
    "remaining characters are truncated.\n"
    "If you combine word wrapping with scrolling, every word in a text is displayed separately. If "
    "it does not fit on the display, scrolling is used to display the whole word. For example:\n"
    "||<TRANSMISSION IS A LONG WORD\n"
    "The words that fit are shown as they are, and TRANSMISSION scrolls.\n"
    "A default time for the words can stand first in the timing instruction, before the times of the "
    "positions:\n"
    "1.5s,1=1s,2..-2=2t,-1=1s:||<TRANSMISSION IS A LONG WORD\n"
    "Shows every word that fits for 1.5 seconds. For the word that scrolls, its first and last "
    "positions are shown for 1 second, and the positions in between are transmitted 2 times.\n"
    "The default time can also be written as position 0:\n"
    "0=1.5s,1=1s,2..-2=2t,-1=1s:||<TRANSMISSION IS A LONG WORD\n"
    "\n"
    "DYNAMIC TEXTS\n"
    "A part of the text can be read from a file, for example a file in which your playout system "
    "writes the artist and title of the song that is playing. There are four ways to do this:\n"
    "\\R\"C:\\Filename.txt\"\n"
    "Reads raw (unformatted) text from C:\\Filename.txt, converts it to capitals, and inserts it here "
    "in the RDS text.\n"
    "\\r\"C:\\Filename.txt\"\n"
    "Similar to \\R, but does not convert the text to capitals.\n"
    "\\F\"C:\\Filename.txt\"\n"
    "Reads formatted text from C:\\Filename.txt, converts it to capitals, and parses it as if it were "
    "a part of the filled-in RDS text. So any special characters (<, ||, : etc.) are used for "
    "formatting.\n"
    "\\f\"C:\\Filename.txt\"\n"
    "Similar to \\F, but does not convert the text to capitals.\n"
    "The texts are read from disk each time when the sequence repeats. So keep the file on a local "
    "disk: reading a file from a network drive can take a long time when the network is slow or "
    "unavailable.\n"
    "The RDS encoder prepares the texts some time before they are transmitted. Because of this, "
    "there are 10 seconds between the moment when the file is read and the moment when the contents "
    "of the .txt file start to be transmitted. It's best to put a dynamic part at the start of the "
    "sequence, so it goes out as soon as possible after it has been read.\n"
    "Example, a dynamic text followed by the name of the station:\n"
    "\\R\"C:\\NowPlaying.txt\"/3s:POWER-FM\n"
    "\n"
    "COMBINING\n"
    "All of the above can be combined in one text. The parts are separated by / characters, and "
    "every part can have a timing, scrolling and word wrapping of its own. Some examples:\n"
    "POWER-FM/3t:<THE BEST HITS IN TOWN/88.5 FM\n"
    "Shows POWER-FM for 5 seconds, then scrolls THE BEST HITS IN TOWN to the left, transmitting "
    "every step 3 times, then shows 88.5 FM for 5 seconds.\n"
    "2s:POWER-FM/1.5s:||NON STOP MUSIC/2s:88.5 FM\n"
    "Shows POWER-FM for 2 seconds, then NON, STOP and MUSIC for 1.5 seconds each, then 88.5 FM for 2 "
    "seconds.\n"
    "\\R\"C:\\NowPlaying.txt\"/2s:POWER-FM/2s:88.5 FM\n"
    "Shows the contents of C:\\NowPlaying.txt, then POWER-FM and 88.5 FM for 2 seconds each.\n"
    "When the last part has been shown, the sequence starts again with the first part.\n"
    "\n"
    "TIPS\n"
    "  * Keep it short. Every extra part makes the sequence longer, and a listener who tunes in has "
    "to wait longer before the name of the station appears.\n"
    "  * Show the name of the station regularly. Some receivers store the first PS text they receive "
    "as the name of a preset button.\n"
    "  * Avoid fast changes. Texts that change faster than once per second are hard to read, and "
    "many receivers cannot keep up with them.\n"
    "  * Don't let words break in the middle when a text does not fit on the display: use word "
    "wrapping instead.\n"
    "  * Test your texts on a few different receivers, including a car radio. They do not all behave "
    "the same way.\n"
    "  * Changes to the texts take effect immediately. The automatic priority mechanism makes sure "
    "that a changed text is transmitted as soon as possible.\n"
    "\n"
    "QUICK REFERENCE\n"
    "  * TEXT\n"
    "    A constant text.\n"
    "  * TEXT1/TEXT2\n"
    "    Alternating texts, 5 seconds each.\n"
    "  * 2s:TEXT\n"
    "    Shows the text for 2 seconds (at least 2 transmissions).\n"
    "  * 2t:TEXT\n"
    "    Transmits the text 2 times.\n"
    "  * <TEXT\n"
    "    Scrolls to the left.\n"
    "  * <<TEXT\n"
    "    Scrolls to the left, faster.\n"
    "  * >TEXT\n"
    "    Scrolls to the right.\n"
    "  * 1=1.5s,2..-2=2t,-1=1.5s:<TEXT\n"
    "    Timing per scroll position.\n"
    "  * ||TEXT\n"
    "    Word wrapping.\n"
    "  * 1.5s,1=1s,2..-2=2t,-1=1s:||<TEXT\n"
    "    Default time for the words, timing per position for the words that scroll.\n"
    "  * \\R\"C:\\File.txt\"\n"
    "    Raw text from a file, in capitals.\n"
    "  * \\r\"C:\\File.txt\"\n"
    "    Raw text from a file, unchanged.\n"
    "  * \\F\"C:\\File.txt\"\n"
    "    Formatted text from a file, in capitals.\n"
    "  * \\f\"C:\\File.txt\"\n"
    "    Formatted text from a file, unchanged.\n"
    "  * \\< \\> \\| \\: \\/ \\\\\n"
    "    The special characters themselves.\n"
    "\n"
    "SPECIAL CHARACTERS\n"
    "Some characters have a special meaning in these texts. More specifically, the characters <, >, "
    "|, :, / and \\ cannot be used normally in a text.\n"
    "\n"
    "If you need to use any of these characters, put a \\ in front of it. So: \\<, \\>, \\|, \\:, \\/ and "
    "\\\\.\n"
    "For example:\n"
    "\\<POWER!\\>\n"
    "Shows <POWER!> without scrolling: the < and > characters are transmitted as they are, instead "
    "of being read as the scroll instructions for the letters behind them.\n";

const char kPARAM_FM_RDS_DecodeLatin[] =
    "Texts are entered using the standard Windows ASCII table. Converts special characters, assuming "
    "that they are entered using the standard (Windows-1252) character mapping.\n"
    "\n"
    "If this is disabled, characters are transmitted unchanged - so then it is assumed that the RDS "
    "character set is used.\n";

const char kNOSAVEPARAM_RdsRadioText[] =
    "The RadioText. RadioText is a longer (upto 64 characters) text. Many, but not all, RDS "
    "receivers show it, usually as a scrolling text or on a separate screen.\n"
    "\n"
    "RadioText can be configured using the same formatting as PS text. Because it takes a long time "
    "to transmit the (much longer) RadioText, upto about 5 seconds for a single transmission of the "
    "whole text, options such as scrolling are not very useful, and because the text is so long and "
    "reception errors frequently occur, it's better to avoid dynamic texts - unless there's a lot of "
    "time for each text to be transmitted (at least 20-30 seconds).\n"
    "\n"
    "Quello Tone also support RadioText Plus (RT+). With RT+, parts of the RadioText are marked with "
    "their meaning, such as the artist or the title of a song, or a link, so receivers can show or "
    "store them separately.\n"
    "\n"
    "An RT text can contain at most 2 RT+ fields. To indicate the start or end of an RT+ field, use "
    "\\+XX to indicate the start of a field, and \\- to indicate the end. XX can either be the decimal "
    "value of the RT+ field (00-63), or one of our predefined names (AR for artist, TI for title, WW "
    "(case insensitive) for a link. The \\+ and \\- fields are not part of the length of the RadioText "
    "string!\n"
    "\n"
    "Example: \\+ARThe Artist\\- - \\+TIThe Title\\-\n"
    "\n"
    "Receivers that do not support RT+ simply ignore the fields.\n";

const char kPARAM_FM_RDS_PTY[] =
    "The type of program that you're broadcasting. Many receivers can automatically search for some "
    "type of broadcast, such as a news broadcast. If you don't always broadcast the same type of "
    "program and you want to update this setting, make sure that Dynamic PTY is enabled.\n"
    "\n"
    "The list of PTY codes is very different for RDS (EBU, used in Europe) and RDBS which is used in "
    "the US. The PTY codes are changed when you change the Pre-emphasis.\n";

const char kNOSAVEPARAM_RdsPtynText[] =
    "Text field to specify the PTY in more detail. This can be used to transmit an 8-character PTYN "
    "text that will be displayed on receivers, usually instead of the PTY code. For example, the PTY "
    "code, which needs to be selected from a (limited and sometimes outdated) list of 31 entries, "
    "might be SPORT. And the PTYN text could then be FOOTBALL.\n"
    "\n"
    "Receivers will still filter based on the PTY value.\n";

const char kPARAM_FM_RDS_TA[] =
    "Traffic Announcement: Currently traffic information is being broadcast. Receivers will switch "
    "to this station, even overriding other audio sources such as CD's, USB sticks, memory cards and "
    "cassette tapes, and adjust the audio volume. Make sure to turn it off when the announcement is "
    "finished!\n";

const char kPARAM_FM_RDS_TA_TIMEOUT_ON[] =
    "Automatically turns TA off after Turn off TA after. If for some reason TA is not turned off, "
    "this will turn it off automatically after some time.\n";

const char kPARAM_FM_RDS_TA_DISPLAY[] =
    "Display whether the TA flag is set in the transmission. Display only!\n";

const char kPARAM_FM_RDS_ClockTimeEnabled[] =
    "Broadcasts the current date and time, once per minute. A receiver can use this to adjust its "
    "clock.\n";

const char kNOSAVEPARAM_UECP_CONNECTED[] =
    "Lights up when a UECP server is connected.";

const char kID_OPEN_FMRDSADVANCED[] =
    "Advanced RDS settings. The following features are part of Advanced RDS: Extended Country Code "
    "(ECC), Language code, Emergency Warning System (EWS) value, Program Item Number (PIN), Group "
    "sequence and Extended group sequence, AF B multiple, EON and multiple UECP (Remote) ports or "
    "Site/Encoder addresses.\n"
    "\n"
    "All of them only work while \"Advanced RDS features\" is enabled. So, turning this off also "
    "blocks external commands that use advanced features.\n";

const char kPARAM_FM_RDS_ECC[] =
    "Sets the ECC code (hex).";

const char kPARAM_FM_RDS_LAN[] =
    "Sets the language code (hex).";

const char kPARAM_FM_RDS_EWS_ON[] =
    "Enables transmission of the EWS (Emergency Warning System) code. Do not use this unless you "
    "know what you're doing. This is part of the Emergency Warning System which is used in some "
    "countries. Special receivers are placed in homes that sound an alarm in case of a disaster "
    "(nuclear disaster, forest fire, ...).\n";

const char kPARAM_FM_RDS_PIN_ON[] =
    "Enables transmission of the PIN (Programme Item Number). The scheduled broadcast start time and "
    "day of the month is transmitted with this. This way, a receiver can see when a specific program "
    "starts and ends. It can for example be used to record a program, even if the start/end time "
    "changes (like VPS for video recorders).\n";

const char kPARAM_FM_RDS_GS_ON[] =
    "Enables the RDS Group Sequence. The Group Sequence can be used to specify exactly which RDS "
    "groups must be transmitted in what order, and what should be transmitted if a specific group "
    "isn't available.\n";

const char kPARAM_FM_RDS_GS[] =
    "The group sequence to be transmitted. Example: 0A 2A 0A 8A\n"
    "\n"
    "This will transmit a lot of 0A (PS text) groups, and only a small number of 2A (RT text) "
    "groups. 8A is normally used for TMC (traffic information for navigation systems), but it's only "
    "available if 8A group data is sent. See also Extended group sequence.\n";

const char kPARAM_FM_RDS_EXGS[] =
    "Extended Group Sequence information. Example: 8A: 3A 1A\n"
    "\n"
    "If in Group sequence, group 8A is encountered but no 8A data is available, then this list means "
    "that it needs to try to transmit a 3A group. If there's also no 3A data, then it should "
    "transmit a 1A group.\n"
    "\n"
    "Multiple such fall-through lists can be separated with a / . (Example: 8A: 3A / 9A: 1A).\n";

const char kID_SUBLEVEL_RDS_AF[] =
    "RDS Alternative Frequency settings. AF lists are used to tell a receiver which other "
    "frequencies carry the same content as the current frequency. Receivers can use this to "
    "automatically choose the frequency with the strongest signal. It can also tell receivers "
    "(together with some other data) which other frequencies usually carry the same content, but not "
    "always - and protect against switching to a different version of the same programming during "
    "times when the broadcasts are different. For example, a station might have multiple "
    "transmitters with regional ads or regional news.\n";

const char kID_OPEN_RDS_AF_AB[] =
    "Selection of the AF method.";

const char kPARAM_FM_RDS_AFAB[] =
    "Selection of the AF method: A, B or B for retransmission on multiple frequencies. AF method A "
    "is simple: You can select upto 25 frequencies that carry the exact same content. A receiver can "
    "always switch between these frequencies.\n"
    "\n"
    "AF method B makes it possible to specify which frequencies carry the same content, and which "
    "frequencies carry localized (sometimes different) versions of the same content. A receiver "
    "should not switch (depending on settings that the user can sometimes overrule) to a frequency "
    "that carries a localized version of the same station, at moments when the content is different "
    "from the frequency that the user is listening on.\n"
    "\n"
    "AF method B for retransmission is a special case: If the content of a station is rebroadcast "
    "elsewhere where there is no separate RDS encoder available, then the first station needs to "
    "transmit the AF method B lists for multiple stations.\n";

const char kID_OPEN_RDS_AF_A_FREQS[] =
    "The AF method A frequency list.";

const char kPARAM_FM_RDS_AltFreq1[] =
    "List of upto 25 alternative frequencies. Some radios use this list to check which other "
    "frequencies to scan for a stronger signal. However, most radios seem to rely solely on the PI "
    "code.\n";

const char kID_OPEN_RDS_AF_B_MYFREQ[] =
    "The AF method B tuning frequency.";

const char kPARAM_FM_RDS_AFB_TUNINGFREQ[] =
    "The AF method B tuning frequency. For AF method B encoding, the RDS encoder needs to know the "
    "frequency that the signal will be transmitted on. So, fill in your own frequency here.\n";

const char kID_SUBLEVEL_RDS_AF_B_SAME[] =
    "The list of AF method B frequencies that carry the same content.";

const char kID_OPEN_RDS_AF_B_SAME[] =
    "The list of AF method B frequencies that carry the same content as Tuning frequency.";

const char kID_SUBLEVEL_RDS_AF_B_LOCAL[] =
    "The list of AF method B frequencies that carry a regional variant.";

const char kID_OPEN_RDS_AF_B_LOCAL[] =
    "The list of AF method B frequencies that carry a regional variant of Tuning frequency.";

const char kID_SUBLEVEL_RDS_AF_B_MULTIPLE[] =
    "Settings for transmitting multiple AF method B lists.";

const char kID_OPEN_RDS_AF_B_MULTIPLE[] =
    "Settings for transmitting multiple AF method B lists. See AF method.\n";

const char kNOSAVEPARAM_Rds_AFBMULTIPLE_STRING_SAME_0[] =
    "List of frequencies that carry the same content as Main. Example: 90.1 91.5 93.2\n";

const char kNOSAVEPARAM_Rds_AFBMULTIPLE_STRING_REGIONAL_0[] =
    "List of frequencies that carry regional variants of same content as Main. Example: 95.5 96.6\n";

const char kID_SUBLEVEL_GLOBAL_EON[] =
    "Enhanced Other Networks.";

const char kID_OPEN_UECP_EONPSNSELECT[] =
    "Enhanced Other Networks settings.";

const char kPARAM_UECP_EonPsnSelection_on[] =
    "Enables EON transmission.";

const char kPARAM_UECP_EonFilterOnPSN[] =
    "Filters EON data based on PSN numbers in UECP (Remote) data.";

const char kPARAM_UECP_EonOn_S000[] =
    "Enables transmission of this line of EON data. Note: No EON data will be transmitted if the PI "
    "code is not set, either via this interface or via UECP (Remote).\n";

const char kPARAM_UECP_EonPsnSelection_S000[] =
    "PSN filter value. The UECP (Remote) data with this PSN value will overrule the settings in the "
    "user interface.\n";

const char kPARAM_UECP_EonPsnPi_S000[] =
    "EON PI code.";

const char kPARAM_UECP_EonPsnPs_S000[] =
    "EON PS text.";

const char kPARAM_UECP_EonPsnPty_S000[] =
    "EON PTY value.";

const char kPARAM_PSN_SendPIN_S000[] =
    "Enables transmission of EON PIN data for this channel.";

const char kPARAM_UECP_EonPsnPin_S000[] =
    "EON PIN code.";

const char kPARAM_UECP_EonPsnTp_S000[] =
    "EON TP setting.";

const char kPARAM_UECP_EonPsnTa_S000[] =
    "Current EON TA value. See also 14B burst.\n";

const char kPARAM_PSN_SendLinkage_S000[] =
    "Enable EON link value transmission for this channel.";

const char kPARAM_UECP_EonPsnLink_S000[] =
    "EON link value.";

const char kPARAM_UECP_EonPsnAf_S000[] =
    "List of EON AF frequencies. Several EON AF methods can be used and combined here.\n"
    "\n"
    "Method 4 is used for AF method A data, and looks like this: \"4 91.1 92.2 93.3\". The number of "
    "frequencies can be anything upto 25.\n"
    "\n"
    "Methods 5, 6, 7 and 8 are used for AF method B pairs, and are entered as the method number plus "
    "2 frequencies in the correct AF method B order. So, if you want to transmit 2 pairs using "
    "method 5 and 6, you might type \"5 91.1 92.2 6 94.4 93.3\".\n";

const char kPARAM_PSN_SendBurst14B_S000[] =
    "Enables 14B burst transmissions when the TA value changes.";

const char kID_SUBLEVEL_GLOBAL_UECP[] =
    "UECP settings. UECP is a standardized protocol that is used to send information to RDS "
    "encoders. It is supported by many software and hardware RDS encoders, and by many playout "
    "systems.\n"
    "\n"
    "Originally, UECP was used over an RS232 connection, but many products are now supporting it via "
    "Tcp/IP. Quello Tone only supports the latter.\n";

const char kPARAM_UECP_Enable[] =
    "Enables remote RDS control via UECP. If this is enabled but no UECP server is connected, then "
    "the behavior depends on Use standard RDS settings when connection closed.\n";

const char kPARAM_UECP_Mode[] =
    "Switches between UECP (recommended!) and ASCII mode control. UECP is a standard created by the "
    "same group that created the RDS standard, and we recommend using that when available.\n"
    "\n"
    "However, some playout systems and other programs don't support UECP mode, and they support "
    "different dialects of an ASCII mode.\n"
    "\n"
    "ASCII mode has been tested with Arctic Palm Center Stage Live RDS. At the moment it does not "
    "work with Magic RDS (we will fix that).\n"
    "\n"
    "If you want to use ASCII mode, here are some example commands:\n"
    "Set a static 8-character PS text:\n"
    "PS=HELLO\n"
    "PS HELLO\n"
    "PS:HELLO\n"
    "\n"
    "Set a dynamic PS text, automatically split into sub-texts if longer than 8 characters:\n"
    "DPS=Hello there, this is a long text!\n"
    "Alternative names: PS_TEXT, DYNPS, DPS1.\n"
    "\n"
    "Set a Zorvik-style PS text, with instructions for scrolling, timing etc:\n"
    "ZORVIKPS=1s:Hello/2t<This text scrolls\n"
    "\n"
    "Set an RT text:\n"
    "RT=This is my radio station\n"
    "Alternative names: TEXT, RT_TEXT, DYNRT, RT1, NEWS.\n"
    "\n"
    "Send RT+ data:\n"
    "RT+=a,b,c,d,e,f\n"
    "Alternative names: RTP, RTPLUS.\n"
    "\n"
    "Delete RT+ data:\n"
    "RTPRUN\n"
    "\n"
    "Other commands:\n"
    "PI=1234\n"
    "PTY=11\n"
    "DI=0\n"
    "MS=1\n"
    "\n";

const char kPARAM_UECP_TCPUDP[] =
    "Listen to UECP in TCP or UDP mode.";

const char kPARAM_UECP_Port[] =
    "The UECP HTTP port address.";

const char kNOSAVEPARAM_UECP_COUNT[] =
    "Packet counter (display only). This can be used to verify that UECP data is coming in, and "
    "passing through the Site/Encoder filtering.\n";

const char kID_OPEN_UECP_SPECIFIC[] =
    "Listen only to UECP commands targetted to this address. UECP can send commands via multicasting "
    "to multiple RDS encoders. If it does that, it can use addressing information to target a subset "
    "of encoders.\n";

const char kPARAM_UECP_Specific[] =
    "UECP \"Specific Address\". See UECP specification and UECP encoder settings.\n";

const char kPARAM_UECP_SFilter0[] =
    "Enables filtering for Site address(es).";

const char kPARAM_UECP_SiteAddress[] =
    "UECP \"Site Address\". See UECP specification and UECP encoder settings.\n";

const char kPARAM_UECP_EncoderAddress[] =
    "UECP \"Encoder Address\". See UECP specification and UECP encoder settings.\n";

const char kPARAM_UECP_DSN[] =
    "UECP \"DSN\". See UECP specification and UECP encoder settings.\n";

const char kPARAM_UECP_PSN[] =
    "UECP \"PSN\". See UECP specification and UECP encoder settings.\n";

const char kPARAM_UECP_UseStandardRdsSettingsWhenClosed[] =
    "Determines behavior when the connection to the UECP server gets lost. If this setting is "
    "enabled, whenever the connection is lost, the RDS encoder will return to the settings that are "
    "configured inside Quello Tone. If it is disabled, it will keep using the last received UECP "
    "data.\n"
    "\n"
    "If you are using UECP to update things like Now Playing information, you should probably enable "
    "this and configure some standard text inside Quello Tone.\n";

const char kID_SUBLEVEL_RDS_GROUPCOUNT[] =
    "Overview of transmitted RDS groups.";

const char kID_SUBLEVEL_AM[] =
    "Settings for AM transmitters.";

const char kID_OPEN_GENCOM_AM[] =
    "AM asymmetry settings.";

const char kPARAM_AM_LowpassFilterFrequency_Enabled[] =
    "See Lowpass, but for AM.";

const char kPARAM_AM_LowpassFilterFrequency[] =
    "See Lowpass filter, but for AM.";

const char kID_OPEN_GENCOM_AM3[] =
    "NRSC AM pre-emphasis (US/ITU region 2 only).";

const char kPARAM_AM_Preemphasis[] =
    "Enables NRSC AM pre-emphasis.";

const char kPARAM_AM_Preemphasize_output[] =
    "Output to sound card is pre-emhpasized. If you do not enable this button, the output is "
    "de-emphasized before it is sent to the sound card. Without this button the sound equals what a "
    "listener will hear on an AM radio.\n";

const char kID_OPEN_GENCOM_AM4[] =
    "Controls AM mono or stereo output.";

const char kPARAM_AM_Downmix[] =
    "Downmix audio to mono for mono AM transmitters. The downmixing is more sophisticated than "
    "traditional downmixing, because any issues caused by phase differences between the channels "
    "(phase cancellation) are solved. So to get the best sound, it's better to feed Quello Tone with "
    "stereo input and use this downmix switch than to feed Quello Tone with mono input.\n";

const char kPARAM_AM_Stereo[] =
    "C-QUAM AM Stereo compliant clipping and limiting. The output signal is clipped and limited such "
    "that it complies fully to Motorola C-QUAM AM Stereo regulations and guidelines.\n"
    "\n"
    "Please note that when broadcasting in AM Stereo using C-QUAM, the bandwidth of the signal "
    "increases slightly. There will be some signal above 10 kHz present in the signal that comes out "
    "of a stereo AM transmitter. This is normal for C-QUAM, but when switching form mono to stereo "
    "it's important to make sure that you're not causing problems to other stations.\n";

const char kID_OPEN_GENCOM_AM2[] =
    "Asymmetrical clipping and limiting for AM stations. AM stations can broadcast an asymmetrical "
    "signal - peaks to the top may be higher than peaks to the bottom (which would cause the carrier "
    "to disappear). Local regulations (amount of asymmetry allowed) may vary.\n"
    "\n"
    "The effect of asymmetry on the audio signal is not very big, and some older transmitters might "
    "not be able to handle it very well. Use with care.\n";

const char kPARAM_AM_AsymmetryEnabled[] =
    "Enables asymmetrical limiting and clipping for AM stations.";

const char kPARAM_AM_AsymmetryDirection[] =
    "The direction in which higher peaks are allowed. This depends on how the transmitter is "
    "connected to the sound card. Tests are probably needed to determine the correct setting.\n";

const char kPARAM_AM_AsymmetryStrength[] =
    "How asymmetrical the sound may be. The allowed value here depends on your local legislation. "
    "Values upto 200% are supported, but usually not allowed.\n"
    "\n"
    "Note: Opposed to other uses, when you increase this level, you need to lower the settings of "
    "Post amplifier to allow for the extra headroom. This is a workaround for now.\n";

const char kPARAM_AM_Asymmetry_AlsoForFM[] =
    "EXPERIMENTAL: Enables asymmetrical clipping and limiting for FM stations (!) If 2 stations from "
    "the same owner are located close to another and very close in frequency, for example only 100 "
    "or 200 kHz apart, then it might improve the reception if for both frequencies the bandwidth "
    "towards the other frequency can be reduced.\n"
    "\n"
    "This is currently available for testing only and it does not work if the composite clipper for "
    "FM is enabled.\n";

const char kID_SUBLEVEL_TOP3[] =
    "Built-in analyzer/demodulator of external FM signals. To use this, input sample rate must be "
    "176.4 or 192 kHz.\n";

const char kID_SUBLEVEL_TOP3A[] =
    "Built-in analyzer/demodulator for 2 external FM signals, for comparisons. Same as FM Analyzer "
    "but for 2 stations/sources at once.\n";

const char kID_SUBLEVEL_VURU[] =
    "The Built-In Microphone Processor. The VURU is a built-in microphone processor, which can be "
    "used to replace a hardware microphone processor. It processes the microphone input (at most 2 "
    "channels - for now) and then adds it to the main audio.\n"
    "\n"
    "The VURU adds NO latency to the normal processing, because it communicates with the filters "
    "further down the chain to tell them what's coming, before it's really there yet.\n"
    "\n"
    "This means that it's possible to have both microphone and normal processing with latencies that "
    "can reach below 6 ms - at the very least for the Low Latency monitoring (lower quality), but "
    "(if the quality is acceptable) even for the fully processed FM output.\n";

const char kID_OPEN_VURU[] =
    "The main settings for The VURU.";

const char kPARAM_VURU_InputSelection[] =
    "Microphone processor channel selection. You can choose between only the left or only the right "
    "channel of the sound card, or to combine both (after processing - so each microphone is "
    "processed separately and then combined with the main signal), or to use stereo input.\n";

const char kPARAM_VURU_OutputLevel[] =
    "Controls how loud the processed microphone signal is added to the main signal.";

const char kID_SUBLEVEL_PNR_MIC[] =
    "Dehummer for microphone input. See Dehummer.\n";

const char kID_SUBLEVEL_NOISE_MIC[] =
    "Noise gate for the microphone input. See Noise gate.\n";

const char kID_SUBLEVEL_AGC_MIC[] =
    "AGC for the microphone input. See AGC.\n";

const char kID_SUBLEVEL_MULTIBAND3_MIC[] =
    "Multiband compressor for microphone input. See Multiband Compressor 2.\n";

const char kID_SUBLEVEL_SINGLEBAND2_MIC[] =
    "Wideband compressor for microphone input. See Wideband Compressor.\n";

const char kID_SUBLEVEL_TOP1[] =
    "Overview of the most important processing settings.";

const char kID_SUBLEVEL_PNR[] =
    "Automatically learning noise and hiss remover. Some radio stations have a problem with constant "
    "sounds, such as a 50/60 Hz hum from a bad cable (which can be hard to find), a high pitch tone "
    "from a fan or airconditioner, a constantly present hiss etc. PNR Noise & Hiss can learn what "
    "the disturbing sound sounds like, and then remove it.\n"
    "\n"
    "For constant tones, the removal is nearly perfect, with nearly no side effects, even if a tone "
    "is as loud as the actual programming. For non-constant tones, including hiss, PNR can reduce it "
    "by a few dB without causing noticeable artifacts.\n"
    "\n"
    "How it works: \n"
    "  * First, we measure at least a few seconds of silence (noise only, by enabling Train with "
    "current input) to determine what the noise sounds like.\n"
    "  * From the measured audio, after filtering out the lowest and highest values using Ignore "
    "lowest measurements and Ignore highest measurements, the minimum level, the average value, the "
    "medium value (at position Ignore lowest measurements for minimum) and the variance are "
    "determined.\n"
    "  * Minimum Multiplier, AVG Multiplier, AVG Steepness and Sigma (variance multiplier) are used "
    "to determine how much audio will be removed. These values may be changed after the measurement.\n"
    "  * Removing audio begins immediately after Train with current input is disabled. Use the "
    "Difference to check that (almost) no real audio gets removed.\n"
    "\n"
    "The average value and sigma (variance) are used to determine how much more audio should be "
    "removed than the minimum. If this is increased too much, artifacts will become more audible.\n";

const char kID_OPEN_PNR[] =
    "Main PNR settings.";

const char kPARAM_pnr_on[] =
    "Enables PNR Noise & Hum removal.";

const char kPARAM_pnr_after_virivuzed[] =
    "Perform Dehummer after the Virivuzed. If your material is clipped first and then noise/hum is "
    "added, for example if you play clipped CD's on a system that has a hum, the hum needs to be "
    "removed first, and virivuzed should be done afterwards. In that case, leave this setting off.\n"
    "\n"
    "But, if for some reason the clipping happened after the noise/hum was added, then you can "
    "enable this setting to declip first, and remove the noise and hum afterwards.\n";

const char kPARAM_pnr_min_multiplier[] =
    "Multiplier for the minimum amount of audio measured. For completely constant tones, using 100% "
    "here will completely remove the sound, lower values will always reduce less. Normally 100% is a "
    "good value here.\n";

const char kPARAM_pnr_avg_multiplier[] =
    "Multiplier for the average level that was measured.";

const char kPARAM_pnr_sigma_multiplier[] =
    "Multiplier for the sigma (variance) level.";

const char kPARAM_pnr_sigma_steepness[] =
    "Steepness when going from Minimum to Sigma filtering behavior.";

const char kID_OPEN_PNR_ANALYSIS[] =
    "The settings here are [b]only[/b] used during analysis!";

const char kPARAM_pnr_analysis_ignore_lowest_values[] =
    "Percentage of lowest measurements to ignore.";

const char kPARAM_pnr_analysis_ignore_highest_values[] =
    "Percentage of highest measurements to ignore.";

const char kPARAM_analysis_collect_data[] =
    "Enables collection of PNR data. Enable this on moments of silence (with the disturbing sounds "
    "present), so the filter can learn what to remove. You might need to click Clear training data "
    "to remove data that was collected earlier. This step needs to be performed at the correct "
    "Sample rate, Processing latency, Quality and Gain setting - when any of these settings are "
    "changed, the learned information becomes unusable, and the filter is disabled until either the "
    "settings are restored or a new learning stage has been performed.\n";

const char kPARAM_PNR_RESET[] =
    "Clears all the learned information. Always press this when a new Train with current input step "
    "will be performed with changed audio (different disturbing sounds).\n";

const char kID_OPEN_PNR_CONTINUOUS[] =
    "Dynamically adjust the Dehummer behavior based on the input. Note: This is not necessarily a "
    "good idea for good audio quality, it's more intended at forensics uses. For example, if you "
    "want to filter out the sound of a driving car, which slowly changes in sound, it can help to "
    "make the Dehummer learn continuously.\n"
    "\n"
    "On music this will sound bad, so don't use it on that.\n";

const char kPARAM_pnr_continuous_learning[] =
    "Enables continuous learning. As said above, this should only be used for forensics purposes, "
    "not for radio.\n";

const char kPARAM_pnr_continuous_learning_time[] =
    "Sets the time (history) to be considered for continuous learning. Higher values can cause the "
    "CPU load to increase dramatically.\n";

const char kID_SUBLEVEL_VIRIVUZED[] =
    "Repairs clipped audio: Removes distortion and restores dynamics. \n"
    "The virivuzed (shown as Brosvane) calculates the information that was lost when the audio was "
    "clipped, from the data that is still available.\n"
    "\n"
    "Declipping consists of 3 steps: \n"
    "  * Input Tilt detection\n"
    "  * Clipping detection\n"
    "  * Restoration How well declipping works is determined by the combination of these 3 steps.\n"
    "\n"
    "Why is this needed?\n"
    "During the loudness war, many recordings were mastered so loud that a lot of clipping was used. "
    "The clipped parts sound distorted and flat, and their dynamics are gone.\n"
    "\n"
    "Can you hear the difference on cheap equipment?\n"
    "Yes. Clipping distortion adds harsh high frequencies, which are often even more audible on "
    "small speakers and car radios than on good studio monitors.\n"
    "\n"
    "Why declip if the audio is clipped again at the end of the processing chain?\n"
    "The Advanced Clipper clips in a way that avoids audible distortion, which the original clipping "
    "did not. And the processing between the input and the clipper, such as the AGC and the "
    "compressors, works much better on audio of which the dynamics have been restored.\n";

const char kID_OPEN_DECLIPMAIN[] =
    "Overall virivuzed controls.";

const char kPARAM_virivuzed_on[] =
    "Enables the virivuzed.";

const char kID_SUBLEVEL_VIRIVUZED_TYPE[] =
    "Description of the type of input signal. Many things in the input path can affect clipped "
    "samples. On a CD, it's usually (but not always!) easy to see: Samples at the absolute top or "
    "bottom are clipped, and other samples are not.\n"
    "\n"
    "But in many cases the audio from the CD does not reach Quello Tone directly. There can be an "
    "analog studio (which can causing tilting of the audio), recordings can be compressed with a "
    "lossy compressor such as an MP3 encoder (try to avoid that if possible! It makes perfect "
    "declipping impossible, although it's still possible to make a big improvement.)\n";

const char kID_OPEN_DECLIPANALOG[] =
    "How the audio reaches Quello Tone.";

const char kPARAM_virivuzed_analog_input[] =
    "Check this if the input is analog, or if it has been resampled. If the input is analog or "
    "resampled, the position in the audio where samples are taken 'moves', which makes it more "
    "difficult to distinguish between clipped and not clipped samples.\n"
    "\n"
    "If this checkbox is checked, if a sample is detected as clipped, the 2 surrounding samples will "
    "also be marked as clipped. This does mean that the set of 'good' samples is reduced, which "
    "makes restoration a bit harder. But the opposite, not detecting a sample as clipped while it "
    "actually is clipped, is much worse for a good reconstruction.\n";

const char kID_OPEN_DECLIPMP3[] =
    "Settings to declip MP3 audio. After MP3 encoding, audio gets spread in time, and if a sample is "
    "clipped the samples close to it will also get a part of the distortion. So, samples close to "
    "clipped samples which have a relatively high value all need to be treated as clipped.\n";

const char kPARAM_virivuzed_mp3[] =
    "The audio is (or can be) MP3 encoded.";

const char kPARAM_virivuzed_mp3_margin_samples[] =
    "The number of samples around a clipped sample that might be affected by MP3 encoding.";

const char kPARAM_virivuzed_mp3_margin[] =
    "Selects which sanples to mark as damaged by MP3 encoding. Samples in the Smearing by lossy "
    "codec above this percentage are marked as clipped. Note again that marking more samples as "
    "clipped makes restoration harder, but not marking a clipped sample as clipped is worse.\n";

const char kID_OPEN_DECLIPTILT[] =
    "Settings to detect input tilt. Input tilt can be caused by an analog path to Quello Tone, but "
    "there are also many CD's which contain clipped and then tilted audio.\n"
    "\n"
    "See also Input tilt - this is where you should fix a constant tilt in the input to Quello Tone, "
    "which also improves the audio quality. The detection in this panel only detects the tilt but "
    "does not restore it.\n";

const char kPARAM_tilt_level_detection[] =
    "Enables automatic tilt detection.";

const char kPARAM_only_declip_if_tilt_found[] =
    "If tilt cannot be detected, do not declip. If there's clipping, then there are usually a lot of "
    "samples on a line on the top or bottom of the waveform. And that means that the tilt can be "
    "detected. If nothing like this is present, it makes sense to assume that the audio has not been "
    "clipped, and to turn the virivuzed off.\n";

const char kPARAM_default_center_tilt[] =
    "Default tilt. Normally 0 degrees. If the input always has the same tilt, it can be set here as "
    "a constant value. But a better solution, which also improves the audio quality, is to correct "
    "the tilt with the Input tilt setting.\n";

const char kPARAM_tilt_minimum_level[] =
    "The lowest possible tilt value.";

const char kPARAM_tilt_maximum_level[] =
    "The highest possible tilt value.";

const char kPARAM_tilt_maximum_motion[] =
    "The maximum speed at which tilt correction can change per tilt measurement. Immediately fixing "
    "anything that is detected may sometimes cause big errors, so instead the tilt level follows the "
    "measurements slowly.\n";

const char kID_SUBLEVEL_VIRIVUZED_RESTORATION[] =
    "Settings that control the declipping after detection. These settings control things like CPU "
    "load, but also how much of clipping can be restored.\n";

const char kID_OPEN_DECLIPSETTINGS[] =
    "Settings that control qualiy and CPU load.";

const char kPARAM_virivuzed_stepreduction[] =
    "Affects reconstruction of hiss-like sounds on top of loud bass. Loud bass in distorted audio "
    "can remove long blocks of audio. If this audio is hard to predict (noise-like sounds), it takes "
    "more effort to properly restore it. This slider increases the quality of such highs, but at the "
    "cost of a big CPU load increment. From 99% to 98%, the CPU load drops by half. The step to 96% "
    "is another drop by half, the next step to 92% is another drop by a factor two. If your CPU can "
    "handle it and you play tracks with this type of distortion, you might want to set it a bit "
    "higher than the default value.\n";

const char kPARAM_virivuzed_quality[] =
    "Conttols how long the virivuzed keeps calculating to improve the results. This affects both the "
    "CPU load and quality. Higher values remove more distortion (but the effect is small because "
    "it's only the last bit of remaining distortion that's affected).\n";

const char kPARAM_virivuzed_maxdistortion[] =
    "Determines how much distortion can be restored. A higher value also causes a slightly higher "
    "CPU load.\n";

const char kID_OPEN_DECLIPMAX[] =
    "Settings that affect the clipping restoration algorithm.";

const char kPARAM_virivuzed_do_not_allow_peaks_to_become_lower[] =
    "Does not allow restored samples to be closer to 0 than the input signal. This sounds logical, "
    "but in some cases the reconstruction algorithm finds a solution that has lower values than the "
    "input. If you force these to be higher, it can happen that restoration does not sound very "
    "good. On the other hand this setting protects longer blocks of high frequency noise with a bass "
    "sound which might not even be clipped, but are incorrectly detected as clipped. In some cases "
    "the virivuzed can introduce some intermodulation distortion - although other measures have been "
    "taken to avoid this. With this setting enabled that won't happen.\n";

const char kPARAM_virivuzed_max_restored_peak[] =
    "The maximum increment of a restored sample. Certain waveforms, for example block wave forms, "
    "would cause a nearly-infinite peak level. This slider forces the level to stay below a certain "
    "level, relative to the original level of the sample.\n"
    "\n"
    "Seting a low value may cause distortion to remain present.\n";

const char kID_SUBLEVEL_VIRIVUZED_DETECTION[] =
    "Settings that control clipping detection. A lot of different detection mechanisms are used to "
    "determine if a sample is clipped or not. Incorrectly detecting a sample as clipped is bad, "
    "because it reduces the number of 'reliable' samples that we can use to restore the audio. But, "
    "incorrectly detecting a clipped sample as not clipped is worse, because the reconstruction will "
    "use bad data.\n"
    "\n"
    "Because of this, multiple methods are used to detect clipping, which are all designed to detect "
    "too many samnples as clipped and not to miss any. Then, the result of all these methods is "
    "combined, and only if all methods agree that a sample is clipped, it will be marked as such.\n";

const char kID_OPEN_DECLIPDETECT[] =
    "Settings that control clipping detection.";

const char kPARAM_declipping_do_not_declip_if_not_needed_strength[] =
    "Ignore the declipping result if it did not increase the peak level enough. Declipping should "
    "cause the peak level to increase a bit, otherwise the samples that were detected as being "
    "clipped probably were not clipped in the first place. So in that case, the result of the "
    "restoration should be ignored and the original sample values should be used.\n";

const char kPARAM_declipping_do_not_declip_if_not_needed_strength_more[] =
    "Ignore the declipping result if the output is still a flat line. Declipping should increase the "
    "texture of what was a (clipped) straight line. If not, the samples that were detected as being "
    "clipped probably were not clipped in the first place. So in that case, the result of the "
    "restoration should be ignored and the original sample values should be used.\n";

const char kPARAM_declip_margin_definitely[] =
    "Always treat a sample if it is clipped above this level. This level is relative to the maximum "
    "peak level over a period of time, and can be different at the top and the bottom of the "
    "waveform.\n"
    "\n"
    "For CD input with clipping that has not been tilted, a value of 99% should be used here.\n";

const char kPARAM_declip_margin_likely[] =
    "A sample is probably clipped if it is above this level. This level is relative to the maximum "
    "peak level over a period of time, and can be different at the top and the bottom of the "
    "waveform.\n"
    "\n"
    "For CD input with clipping that has not been tilted, a value of 99% should be used here - there "
    "is no such thing as 'probably clipped' in that case.\n";

const char kPARAM_dynamically_adjust_likely[] =
    "Sample probably clipped if above is dynamically increased based on a histogram of sample values.";

const char kPARAM_declip_margin_maybe[] =
    "A sample may be clipped if it is above this level, but not below it. This level is relative to "
    "the maximum peak level over a period of time, and can be different at the top and the bottom of "
    "the waveform.\n"
    "\n"
    "For CD input with clipping that has not been tilted, a value of 99% should be used here - there "
    "is no such thing as 'maybe clipped' in that case.\n";

const char kPARAM_dynamically_adjust_maybe[] =
    "Sample possibly clipped if above is dynamically increased based on a histogram of sample values.";

const char kPARAM_not_clipped_if_below[] =
    "Sample values below this (absolute) level are never clipped. Make sure that Gain is set "
    "correctly, otherwies this may cause the virivuzed to stop functioning at very low input levels.\n";

const char kPARAM_straight_line_margin[] =
    "If clipped samples do not seem to form a line, detect them as not clipped. This slider controls "
    "how far the samples may deviate from a straight line.\n";

const char kPARAM_clipped_if_below_short_term_margin_on[] =
    "If a sample is surrounded by higher peaks, it cannot be clipped.";

const char kPARAM_clipped_if_below_short_term_margin[] =
    "The maximum amount surrounding peaks may be higher than this one. If this peak is a lot lower "
    "and Sample is not clipped if it is surrounded by spikes that are at least is enabled, it will "
    "be marked as not clipped.\n";

const char kPARAM_percentage_of_samples_in_history_to_remove[] =
    "Ignore the loudest few sample values for peak level measurement. Due to several causes (MP3 "
    "encoding, analog input), sometimes a few samples can peak above the clipping level. So it's "
    "safer to ignore the loudest few samples. This slider controls how many of such loud samples "
    "should be ignored.\n"
    "\n"
    "This is a long-term measurement, so the percentage of values to be ignored should be equal to "
    "or lower than that for Peak level measurement: Short term: Ignore loudest.\n";

const char kPARAM_percentage_of_samples_in_history_to_remove_short[] =
    "Ignore the loudest few sample values for peak level measurement. Due to several causes (MP3 "
    "encoding, analog input), sometimes a few samples can peak above the clipping level. So it's "
    "safer to ignore the loudest few samples. This slider controls how many of such loud samples "
    "should be ignored.\n"
    "\n"
    "This is a short-term measurement, so the percentage of values to be ignored should be equal to "
    "or higher than that for Peak level measurement: Long term: Ignore loudest.\n";

const char kPARAM_declip_if[] =
    "Determines how the maximum level is measured - short term, long term or combined. Either means "
    "that it uses the minimum of the two, both mean that it uses the maximum of the two - in which "
    "case the Long term vs short term margin is used to adjust the short term level.\n";

const char kPARAM_declip_if_long_margin[] =
    "Adjustment of the short-term level measurement w.r.t. the long term.";

const char kPARAM_histogram_clipping_must_be_symmetrical[] =
    "Does not declip if the samples above and below the clipping level look different. If a sound is "
    "clipped and then noise is added (analog audio path, tilt, MP3 encoding), then when looking at "
    "the histogram it should normally look roughly symmetrical above and below the clipping level. "
    "If that's not the case, it may be an indicaton that clipping was detected incorrectly.\n";

const char kID_SUBLEVEL_VIRIVUZED_VEIL[] =
    "An extra mechanism to prevent incorrect clipping detection. A veil is placed on both the top "
    "and the bottom of the waveform. It rests on the peaks of the waveform, and drops down between "
    "those peaks. Only samples that are close to the veils can be clipped.\n";

const char kID_OPEN_DECLIPVEIL[] =
    "The veil settings.";

const char kPARAM_veil_normal_downspeed_dB_ms[] =
    "How fast the veil drops after a peak. If the material of the veil is very elasical, it can fall "
    "down very rapidly, otherwise it moves down slowly.\n";

const char kPARAM_veil_after_spike_downspeed_dB_ms[] =
    "How fast the veil drops directly around a spike. Around a spike, you want the veil to drop "
    "faster to not miss any clipped samples.\n";

const char kPARAM_veil_downspeed_reduction_time_ms[] =
    "Size of the area around the peaks with a different veil elasticity.";

const char kPARAM_veil_margin[] =
    "Samples can only be clipped if they are this close to the veil.";

const char kID_SUBLEVEL_DEQUANTIZER[] =
    "Bit depth increaser. The Dequantizer can takes files of a certain bit depth (CD's are 16 bit, "
    "but you might also have recordings that use less), and calculate a few extra bits. It can clean "
    "up quantization noise in the process, if the recording was created without dithering.\n"
    "\n"
    "This process does generate MP3-like artifacts, however the level of those is much lower than "
    "that of the noise that is removed.\n";

const char kPARAM_dequantizer_on[] =
    "Enables the Dequantizer.";

const char kPARAM_dequantizer_bits[] =
    "Tells the Dequantizer how many bits the input signal has. Setting this level too high creates "
    "more MP3-like artifacts, setting it too low won't fix all the quantization effects.\n";

const char kID_OPEN_DEQUANTSETTINGS[] =
    "Maximum amount of quantization noise removal. For dithered audio, this level should be set to "
    "2, for non-dithered audio, 1 is sufficient.\n"
    "\n"
    "Setting this level too high creates more MP3-like artifacts.\n";

const char kPARAM_dequantizer_maximum_reduction_multiplier[] =
    "Maximum amount of reduction per frequency.";

const char kPARAM_dequanter_sizes[] =
    "Determines whether only big blocks of audio are processed, or also smaller chunks. Smaller "
    "chunks can lead to more accurate removal and a cleaner sound, but also more short-term MP3-like "
    "'chirping' artifacts. It also uses more processing power.\n";

const char kID_SUBLEVEL_DELOSSIFIER[] =
    "The DeLossifier attempts to clean up the effects of lossy compressed (MP3 etc.) input. Lossy "
    "compression (such as MP3 compression) reduces the amount of data needed to store or stream "
    "audio by 'throwing away' things that it deems 'nearly inaudible'. Especially at lower bitrates, "
    "this causes very clearly noticeable artifacts that are typical for lossy compression.\n"
    "\n"
    "Beside the fact that these artifacts are often already noticeable, the processing that is done "
    "by Quello Tone (or any other processor) invalidates the assumptions that the compressor has "
    "made on which effects are noticeable and which are not.\n"
    "\n"
    "The DeLossifier attempts to detect these artifacts, and to clean them up.\n";

const char kPARAM_DelossifierEnabled[] =
    "Enables the Pre-Ringing Killer";

const char kID_OPEN_DELOSSIFIER_PRERINGING[] =
    "Settings that control MP3 pre-ringing removal. Pre-ringing is the effect that a suddenly "
    "starting sound, after MP3 encoding, doesn't start suddenly anymore, but \"fades out\" in both "
    "directions in time. Post-ringing would be similar to reverb, which is not really annoying, but "
    "pre-ringing is very unnatural (a sound is audible before it actually starts).\n"
    "\n"
    "Removing pre-ringing means that an analysis is needed where both the pre-ringing and the actual "
    "sound are taken into account. Because the actual sound starts later in time, pre-ringing "
    "requires a relatively large lookahead, and causes extra latency.\n";

const char kPARAM_Delossifier_PreringingKiller_Enabled[] =
    "Enables the pre-ringing killer. This causes a lot of extra latency.\n";

const char kPARAM_Delossifier_PreringingKiller_Diff[] =
    "Plays only the sounds that are determined to be pre-ringing. If Left channel only (testing) is "
    "enabled, the pre-ringing sound is played on the left channel, and the audio on the right "
    "channel is unaffected. This makes it easy to hear if only pre-ringing is removed (the sounds "
    "stop at the moment when a kick is played), or more sounds are removed.\n";

const char kPARAM_Delossifier_volume_effect_strength[] =
    "Determines how strong the pre-ringing killer works. At 100%, the audio that is determined to be "
    "pre-ringing is removed completely. At higher levels, more audio is removed. This may cause "
    "'gaps' before punchy sounds, but it also improves the dynamics further.\n";

const char kPARAM_DelossifierTestLeftOnly[] =
    "For testing: Pre-ringing is only removed for the left channel. This also affects Difference.\n";

const char kID_OPEN_DELOSSIFIERSPECTRAL[] =
    "Controls the Spectral Hole Filler part of Delossifier. MP3 and MPEG2 encoding at lower bitrates "
    "causes holes in the spectrum - typically, the louder sounds are encoded until there are no bits "
    "left, anything that's not encoded yet at that point is turned into silence.\n"
    "\n"
    "This is a very unnatural effect which normally never occurs in natural sounds, and the Spectral "
    "Hole Filler attempts to put reconstruct the audio that was removed, and puts it back.\n";

const char kPARAM_Delossifier_SpectralHole_On[] =
    "Enables the Spectral Hole Filler.";

const char kPARAM_Delossifier_SpectralHole_Threshold[] =
    "Detection threshold for detecting sounds that are removed by MP3/MPEG2 compression.";

const char kPARAM_Delossifier_SpectralHole_SPECTRAL_detect_mp3[] =
    "Detects MPEG compression, and disables Spectral Hole Filler if the input signal doesn't appear "
    "to be compressed. In some rare cases, the Delossifier could add artifacts on audio that wasn't "
    "even MPEG compressed. This setting analyses the input, and turns the whole filter off if the "
    "input doesn't appear to be MPEG compressed.\n"
    "\n"
    "While it's not 100% accurate, the meter next to the button can be used as an indicator of MPEG "
    "compressed audio. If it's on during most of a track, it has probably been MPEG compressed.\n";

const char kPARAM_Delossifier_SpectralHole_background_noise[] =
    "Maximum noise level, added after MPEG compression. The Spectral Hole Filler assumes that audio "
    "that has been thrown away by MPEG encoding is completely silent. If the MPEG compressed audio "
    "is sent through an analog studio, for example, some noise might be present, and this setting "
    "can be used to make the Spectral Hole Filler ignore that noise in its determination of whether "
    "something is an MPEG compression artifact or not.\n";

const char kPARAM_Delossifier_SpectralHole_start_at_freq_2[] =
    "Disable any Spectral Hole Filler action below this frequency. Typically, low frequencies are "
    "normally encoded very well by MPEG codecs, and wrongly reconstructed audio at very low "
    "frequencies can sound bad.\n"
    "\n"
    "This setting controls above which frequency the Spectral Hole Filler works.\n";

const char kPARAM_Delossifier_SpectralHole_reconstruct_top_nearby[] =
    "Disables reconstruction of very high frequencies. The Spectral Hole Filler is good at "
    "reconstructing small gaps in the audio, but less good at reconstructing large areas. In many "
    "cases, in lower bitrate MP3/MPEG2 encoded files a lot of high frequency content is removed. If "
    "the Spectral Hole Filler reconstructs this audio it can sound weird.\n"
    "\n"
    "A better solution is to use Spectral Hole Filler in combination with Duzezazo Zorur - a link "
    "between the two still needs to be made...\n";

const char kPARAM_Delossifier_SpectralHole_reconstruct_top_nearby_slow_up[] =
    "Controls how quickly the maximum frequency at which Spectral Hole Filler works follows a burst "
    "of highs. In many MP3/MPEG2 encoded files, the highs (especially above 16 kHz) are removed, "
    "except at some spots where they were very loud. If we were to suddenly reconstruct the whole "
    "area upto the highest frequency that was reached for a very short moment, the highs could "
    "become very restless (present - not present - present - not present) - which is already an "
    "issue with these files, but it would actually get worse due to this.\n"
    "\n"
    "By not responding instantly, but only when the high frequencies are present for a longer "
    "period, this restlessness is avoided.\n";

const char kID_MP3HOLE_MAIN_INSPECTRUM[] =
    "Displays the input spectrum of the Delossifier.";

const char kPARAM_Delossifier_SpectralHole_ShowHistograms[] =
    "Shows the input and output spectrum as histograms instead.";

const char kID_MP3HOLE_MAIN_OUTSPECTRUM[] =
    "Shows the output spectrum of the Delossifier.";

const char kID_SUBLEVEL_NOISE[] =
    "Removes background noise, including 16-bit quantization noise. The noise gate removes "
    "background noise, which is mainly useful for older recordings. But even for recent CD's it "
    "helps to let it work very gently, because quantization noise (the number of bits on a CD is not "
    "infinite) can be increased a lot by processing which makes music sound harsh. Gentle Noise gate "
    "level and Noise gate level per band solve this.\n";

const char kID_OPEN_NOISEGATEMAIN[] =
    "General Noise Gate settings";

const char kPARAM_NoiseEnabled[] =
    "Turns the Noise Gate on.";

const char kPARAM_NoiseLevel[] =
    "The maximum amount of noise to be removed. This can be fine-tuned for different frequency "
    "ranges in Noise gate level per band.\n";

const char kID_OPEN_NOISEGATELEVELBAND[] =
    "Fine-tuning of the amount of noise to be removed per frequency range.";

const char kPARAM_NoiseGate_Band1[] =
    "The maximum amount of noise to be removed per frequency range, relative to Noise gate level.";

const char kID_OPEN_FMHISSMAIN[] =
    "Removes FM stereo hiss on the input (!) signal. If you need to rebroadcast audio from another "
    "radio station, and reception is not optimal, this filter can remove the FM stereo hiss without "
    "touching the rest of the sound. The sound stays stereo. Even quite severe stereo hiss can be "
    "nearly completely removed.\n";

const char kPARAM_FmHiss_on[] =
    "Enables the FM Stereo hiss remover.";

const char kPARAM_FmHiss_measure_median_pos[] =
    "Controls hiss vs. tone detection. A lower value means that sounds are more easily detected to "
    "be noise - a too low value will reduce not only stereo hiss but also other stereo sounds.\n"
    "\n"
    "A higher value means that even hiss is not detected properly anymore, and noise removal will "
    "not work at all anymore.\n"
    "\n"
    "Hint: Use the Difference checkbox to hear if what is removed is really only the stereo hiss.\n";

const char kPARAM_FmHiss_measure_max_multiplier[] =
    "Controls hiss vs. tone detection in combination with Multiply median at most with. Higher "
    "values mean that sounds are more easily detected as noise.\n";

const char kPARAM_FmHiss_fm_reduce[] =
    "Determines how much FM hiss can be removed, compared to the measured hiss level. This normally "
    "needs to be set a bit above 100%, because otherwise the hiss is not always completely removed. "
    "If it is set too high, other sounds might be damaged as well.\n";

const char kPARAM_FmHiss_fm_delay[] =
    "The amount of time that hiss detection uses. If this time is short, FM stereo hiss will be "
    "removed nearly immediately when it becomes present. However, the detection of noise vs. tones "
    "and the level detection is less accurate. With longer times, it takes longer for the filter to "
    "kick in but it has less effect on the sound and removes the FM hiss a bit more accurately (or "
    "actually, the Reduction strength of estimated FM hiss level setting can be reduced a bit).\n";

const char kPARAM_FmHiss_fm_delay_median[] =
    "Controls how to combine the measurements in History size (Response speed). The histogram of "
    "measured noise levels over History size (Response speed) is ordered, and then the value at this "
    "position is used as the noise level.\n"
    "\n"
    "If the FM stereo hiss is very constant, use a low value. This reduces incorrect FM stereo hiss "
    "detection. If for some reason the stereo hiss is not constant and changes rapidly, you might "
    "need a higher value.\n"
    "\n"
    "Set this value as low as possible until you notice that it starts to miss hiss.\n";

const char kID_SUBLEVEL_STEREO_AZIMUTH[] =
    "Reparation of AZIMUTH (phasing) errors. AZIMUTH errors are often present in tape recordings, "
    "and also on some cheap CDs. Phasing problems causes playing a recording in mono or through a "
    "surround system to result in very ugly artifacts. But even normal stereo playback may sometimes "
    "sound a bit unpleasant. The phasing offset is automatically detected and removed by this "
    "filter.\n"
    "\n"
    "This filter only works properly if the sounds at the left and right channel are similar. If "
    "this is not the case for a longer period, the azimuth correction will slowly be reduced.\n";

const char kPARAM_StereoAzimuth_Enabled[] =
    "Enables AZIMUTH correction.";

const char kPARAM_StereoLimitAzimuth[] =
    "Maximum tape head displacement (assuming cassette tapes) to be detected and resolved. 0 "
    "disables this filter. Suggested value: 40 &mu;m.\n";

const char kPARAM_StereoAzimuthChangeSpeed[] =
    "Maximum speed at which the filter follows detected phasing errors. If the measured head "
    "displacement differs from the correction that is being applied, this slider controls how fast "
    "the correction may change.\n"
    "\n"
    "A very low value ( 0.1 m) is enough to correct a constant azimuth error, for example of a tape "
    "that was recorded on a badly adjusted machine. A higher value (~ 0.4 m) also follows rapid "
    "changes, for example of a cassette that moves in its housing.\n"
    "\n"
    "To avoid effects of measurement noise, use the lowest value at which the blue line in the "
    "azimuth display (the correction that is performed) keeps up with the red dots (the "
    "measurements).\n";

const char kPARAM_PreAmp[] =
    "Amplifies the signal before most of the processing occurs. Virivuzed, Plugin settings and AGC "
    "if Gating based on volume before Pre Amp is enabled ignore this setting. If you want to correct "
    "a too low sound card input level, use Gain instead.\n";

const char kPARAM_PostAmp[] =
    "Amplifies the output signal. This slider amplifies the output signal with a value after all the "
    "processing has finished. This is in effect a volume slider. If the Simple Clipper, Advanced "
    "Clipper and/or Hard Limit output is enabled, this value should not be set higher than 0.00 dB "
    "(x1.0). Don't allow above 0 dB can be set to enforce this. Otherwise, to avoid distortion, make "
    "sure that the output bar display is never completely filled: Too loud output means that the "
    "sound will be distorted.\n";

const char kPARAM_PostAmpLimit[] =
    "Limits Post amplifier at or below 0 dB. Normally, there's no good reason to set Post amplifier "
    "higher than 0 dB, except maybe when you're testing certain things.\n";

const char kID_QUICK_SETUP0[] =
    "Simple loudness controls.";

const char kPARAM_QUICK_ExtraLoudness[] =
    "Makes the sound louder or softer.";

const char kID_QUICK_SETUP1[] =
    "Simple texture controls.";

const char kPARAM_QUICK_Aggressiveness[] =
    "Affects how fast the levels are adjusted, makes the sound more or less aggressive.";

const char kPARAM_QUICK_Density[] =
    "Controls the density, makes the sound more or less aggressive.";

const char kID_QUICK_SETUP2[] =
    "Simple audio adjustment options.";

const char kPARAM_QUICK_Bass_Density[] =
    "Controls the density of the low (bass) frequencies.";

const char kPARAM_QUICK_Bass_BandMix[] =
    "Increases or decreases the amount of bass.";

const char kPARAM_QUICK_BIYF[] =
    "Controls how much deep bass is reconstructed if it was removed from the recording.";

const char kPARAM_QUICK_Mids_Density[] =
    "Controls the density of the mid frequencies.";

const char kPARAM_QUICK_Mids_BandMix[] =
    "Increases or decreases the amount of mids.";

const char kPARAM_QUICK_Presence_Density[] =
    "Controls the density of the presence (mid-high) frequencies.";

const char kPARAM_QUICK_Presence_BandMix[] =
    "Increases or decreases the amount of presence (mid-highs).";

const char kPARAM_QUICK_Highs_Density[] =
    "Controls the density of the highest frequencies.";

const char kPARAM_QUICK_Highs_BandMix[] =
    "Increases or decreases the amount of highs.";

const char kID_OPEN_INPUT2[] =
    "Input and output levels.";

const char kID_SUBLEVEL_NATURALYDYNAMICS3[] =
    "Increases the dynamics for music that lacks dynamics. \n"
    "\n"
    "Beside clipping (see Virivuzed), moderm music also often lacks dynamics. For an audio "
    "processor, it's much easier to work with dynamic music that has never been comprssed than to "
    "work with already compressed music - it is much harder to make such music sound good.\n"
    "\n"
    "Natural Dynamics boosts punchy sounds in music, while attempting to avoid boosting other sounds "
    "or to boost punch in already very dynamic music.\n";

const char kID_NATURALDYNAMICS_MAIN[] =
    "The main Natural Dynamics settings.";

const char kPARAM_NATURALDYNAMICS_On[] =
    "Enables Natural Dynamics.";

const char kPARAM_Expander_Multiplier_total[] =
    "Increases or decreases the effect of Natural Dynamics. The Effect strength sliders of all the "
    "Natural Dynamics bands are multiplied by this value.\n";

const char kPARAM_NATURALDYNAMICS_Bands[] =
    "Controls the content of each band.";

const char kID_OPEN_NATURALDYNAMICS_COUPLING[] =
    "Controls coupling between adjacent multiband bands. To avoid very extreme effects from the "
    "multiband compressor if certain frequency ranges are nearly absent or very loud in the incoming "
    "signal, the bands can be tied together to stop a single band to move very far away from the "
    "adjacent bands.\n";

const char kPARAM_NATURALDYNAMICS_band_coupling[] =
    "Coupling between all bands. This number defines how strongly bands are coupled if they are "
    "exactly one octave apart (Frequency doubles between bands). Bands are coupled stronger if they "
    "are closer together and weaker if the distance between them is bigger.\n";

const char kPARAM_NATURALDYNAMICS_loosen_lowest[] =
    "Ignore coupling for the lowest band. The lowest band is somewhat special: If you don't allow it "
    "to move freely, absense of bass or presence of very strong bass cannot be handled properly. On "
    "the other hand, if you want the output to stay true to the original, that's actually a good "
    "thing.\n"
    "\n"
    "With this slider you can determine how much of band coupling is ignored for the lowest band. "
    "Note that since bands are still coupled in both directions, the changed value of this lowest "
    "band will also have some effect on adjacent bands.\n";

const char kPARAM_NATURALDYNAMICS_loosen_highest[] =
    "Ignore coupling for the highest band. The highest band is somewhat special: If you don't allow "
    "it to move freely, absense of highs or presence of very strong highs cannot be handled "
    "properly. On the other hand, if you want the output to stay true to the original, that's "
    "actually a good thing.\n"
    "\n"
    "With this slider you can determine how much of band coupling is ignored for the highest band. "
    "Note that since bands are still coupled in both directions, the changed value of this highest "
    "band will also have some effect on adjacent bands.\n";

const char kID_OPEN_NATURALDYNAMICS_FLATNESS[] =
    "This slider helps to keep the frequency response of both sweeps and pink noise flat. If you "
    "play a sweep through a multiband compressor, it happens frequently that the output is louder in "
    "some places than in other. Usually, it is louder around the crossover frequency between bands, "
    "although this also depends on the amount of compression.\n"
    "\n"
    "A good value for Flat Frequency Response can only be found by trial and error, the value that "
    "gives the flattest response on sweeps should be used. It is generally also a good idea to test "
    "the response for pink noise; this slider has very little effect on pink noise but it should be "
    "flat as well, except for intentional non-flatness.\n"
    "\n"
    "Update: With properly setup band frequencies, this slider is not needed. The default "
    "frequencies in Quello Tone have not yet been adjusted for this. But they will be in the future, "
    "making this slider useless for most users.\n";

const char kPARAM_NATURALDYNAMICS_wavessquared[] =
    "Changes the shape of multiband processing bands. This enables a different band splitting mode "
    "with flatter top areas of the different bands, and a different mechanism to keep the frequency "
    "response flat.\n"
    "\n"
    "The advantage of this is that bands have less impact on each other, which can be used to "
    "generate a more stable sound image.\n"
    "\n"
    "See also Flat tops.\n";

const char kPARAM_NATURALDYNAMICS_flat_frequency_response[] =
    "The flatness value. 0 does nothing, 100% moves the measurement strength at crossover "
    "frequencies from -6 dB to 0 dB. See the thin lines in the Bands display.\n";

const char kPARAM_NATURALDYNAMICS_monitor_band0[] =
    "Plays only the output of this band.";

const char kID_SUBLEVEL_NATURALYDYNAMICS_FIRST[] =
    "Controls how strongly Natural Dynamics works.";

const char kID_OPEN_NATURALDYNAMICS_OVERVIEW_FIRST[] =
    "Controls how strongly Natural Dynamics works for each band.";

const char kPARAM_Expander_Multiplier_band0[] =
    "How strongly does the filter work.";

const char kPARAM_Expander_DynamicsDetection_band0[] =
    "Reduces the dynamics boost for already dynamic sound. The effect is reduced if the signal is "
    "already very dynamic. This slider offsets the detection of how dynamic the sound already is. "
    "Result is displayed in the bars on the right (gray dotted part that comes in from the right: "
    "The bigger this is, the more dynamic ND thinks the sound is, and the effect of the filter is "
    "reduced as indicated by this gray dotted area).\n";

const char kID_SUBLEVEL_NATURALDYNAMICS_FIRST_DETECTION[] =
    "The settings for the initial required volume boost estimation. All the sounds that are above a "
    "certain level are increased in level. Punch filter is used afterwards to remove unwanted "
    "boosts.\n";

const char kID_OPEN_NATURALDYNAMICS_OVERVIEW_FIRST_DETECTION[] =
    "The Initial Boost settings.";

const char kPARAM_Expander_FollowSpeed_band0[] =
    "Determines how fast the average audio level is adjusted. Only sounds above the average level "
    "(plus a theshold) can be boosted.\n";

const char kPARAM_Expander_NewMul_band0[] =
    "Calculated level above the long-term level is multiplied by this. Quello Tone calculates how "
    "loud the current sound is compared to the 'average' level. 0 = equally loud, 1 = twice as loud "
    "etc. This calculated level is multiplied by Multiply above. Basically, bigger value means more "
    "effect.\n";

const char kPARAM_Expander_NewSub_band0[] =
    "This is subtracted from the result of Multiply. Bigger subtract value means that the level "
    "where the filter becomes active shifts upwards (sounds must be louder for the filter to do "
    "anything).\n";

const char kPARAM_Expander_NewMax_band0[] =
    "Volume boost may never be more than this.";

const char kID_SUBLEVEL_NATURALYDYNAMICS_FILTER[] =
    "Only boost punch sounds. After Initial boost, all the sounds that are louder than a specific "
    "level are boosted. But it's better to boost only sounds that are 'punchy', in other words, if "
    "the volume goes up rapidly. This filter removes boosts found in the first step if the sounds "
    "are not punchy.\n";

const char kID_OPEN_NATURALDYNAMICS_OVERVIEW_FILTER[] =
    "Boost only punch sounds.";

const char kPARAM_Expander_PunchOn_band0[] =
    "Turn this filter on. You should actually never turn this off, except when you're tweaking the "
    "settings of the initial detection.\n";

const char kPARAM_Expander_PunchMultiply_band0[] =
    "At each location the amount of punch is calculated, the result is multplied by this. Can be "
    "used to shift the response behavior.\n";

const char kPARAM_Expander_PunchSubtract_band0[] =
    "Subtracts a threshold from the result of Multiply. A higher value means that far less audio "
    "gets a boost.\n";

const char kPARAM_Expander_PunchRiseTime_band0[] =
    "Over how much time difference do we measure volume differences. Should be bigger for lower "
    "frequencies because a waveform takes more time to go up there.\n";

const char kPARAM_Expander_PunchSpreadTime_band0[] =
    "The area in which the volume may go up around a punchy sound. Related to the punch rise time, "
    "and normally somewhat bigger.\n";

const char kPARAM_Expander_BigSpikeRemoval_band0[] =
    "If the level suddenly increases more than this, reduce the amount of boost.";

const char kID_SUBLEVEL_NATURALYDYNAMICS_SMOOTH[] =
    "Settings to avoid artifacts. Controls how fast the volume may go up (should be fast!) and down "
    "(should not be fast, to avoid bad effects).\n";

const char kID_OPEN_NATURALDYNAMICS_OVERVIEW_SMOOTH[] =
    "The smoothing settings.";

const char kPARAM_Expander_SmoothLeft_band0[] =
    "How fast the volume may go up. Should be slow enough to avoid distortion, but fast enough to "
    "keep the punch.\n";

const char kPARAM_Expander_SmoothRight_band0[] =
    "How fast the volume may go down. If the volume goes down too fast, ugly vibrating sounds can "
    "emerge. These times should be long, but fast enough to avoid a noticeable boost of other sounds "
    "after a punchy sound.\n";

const char kID_SUBLEVEL_NATURALDYNAMICS_BANDS3[] =
    "Frequencies and slope steepness of all the frequency bands.";

const char kPARAM_NATURALDYNAMICS_Freq_band0[] =
    "The center frequency of each band.";

const char kPARAM_NATURALDYNAMICS_steepness_right_band0[] =
    "Steepness of the left slope of the band. Less steepness generally gives a more natural, but "
    "sometimes harder to control sound.\n";

const char kPARAM_NATURALDYNAMICS_wavessquaredvalue_band0[] =
    "The level at which the top of this band must be cut off. If no compression/limiting occurs, or "
    "if all the bands are compressed/limited by the same amount, the end result is guarranteed to be "
    "flat in frequency response.\n";

const char kPARAM_NATURALDYNAMICS_steepness_left_band1[] =
    "Slope of the right side of the band. Less steepness in general gives a more natural, but harder "
    "to control sound.\n";

const char kID_SUBLEVEL_NATURALDYNAMICS_DETECTION[] =
    "Controls the detection of the input level.";

const char kID_NATURALDYNAMICS_MAIN_BANDS_DETECTION[] =
    "The level detection settings.";

const char kPARAM_NATURALDYNAMICS_channel_separation_band0[] =
    "Process channels separately, combined, or in between. At 0%, the two channels will always "
    "behave the same. At 100%, they move completely separate of each other.\n";

const char kPARAM_NATURALDYNAMICS_DetectionType_band0[] =
    "Chooses between RMS or Peak level measurement. Peak mode can cause quite large reactions to a "
    "single small spike in the sound. RMS mode responds more like human hearing does, but low "
    "frequencies seem to be counted a lot stronger than in peak mode, which easily causes pumping.\n";

const char kPARAM_NATURALDYNAMICS_lookahead_band0[] =
    "Lets the compresor respond to the sound a bit in the future. This means that the initial spike "
    "of a loud sound gets reduced better, which can give a more natural sound.\n"
    "\n"
    "The attack of the limiter is already protected, and if you don't use very short attack times "
    "for the compressor this probably has little effect.\n";

const char kID_SUBLEVEL_NATURALDYNAMICS_TRADITIONAL[] =
    "Settings that control compressor/limiter envelope detection. In a compressor we have 2 things: "
    "An 'envelope', basically a line that follows the audio level, and the compressor behavior "
    "itself. If the level drops a lot, release is faster - and this is based on the envelope. Now, "
    "if the envelope just follows sample levels, then there will be a lot of near-0 values (just "
    "when a waveform crosses 0) which would cause infinitely fast release behavior. The envelope "
    "line needs to be made such that this doesn't happen.\n"
    "\n"
    "So, around a peak in the waveform, for the surrounding samples we should not allow the envelope "
    "to reach much lower values than the value of that peak.\n"
    "\n"
    "That works fine for high frequencies. But if you take a bass, the sample values are dropping "
    "slowly and in the valleys the level will still approach 0. Which still causes issues with "
    "release behavior. Because of that, there's some code that measures DC offset and increases the "
    "Base smoothing to something close to infinity when there's more DC offset present. Base "
    "smoothing controls how big the area is that's considered for DC measurement (lower frequency = "
    "bigger area). What we are actually measuring here is DC offset in a specific direction divided "
    "by total (absolute) power.\n";

const char kPARAM_NATURALDYNAMICS_RMS_block_size_band0[] =
    "The size of the area around the current sample used to calculate the RMS level. Bigger values "
    "means less precise timing of attack/release behavior, but also less effect from low frequencies "
    "(less pumping). Generally, the RMS block size should be set just high enough to not cause "
    "distortion when using the limiters (Threshold) a lot.\n";

const char kPARAM_NATURALDYNAMICS_PEAK_base_value_band0[] =
    "Controls envelope smoothing around peaks in the waveform. Lower values may cause distortion, "
    "but too high values reduce the precision of the limiters and (to a much lesser extent) the "
    "compressor release behavior.\n";

const char kPARAM_NATURALDYNAMICS_PEAK_bass_sensitivity_band0[] =
    "Controls upto which frequency bass should be detected for Smooth Base power.";

const char kPARAM_NATURALDYNAMICS_PEAK_bass_pow_band0[] =
    "If bass is present (Base detection), increases the Base smoothing temporarily. This slider "
    "controls how strongly the bass affects the release behavior. Setting it higher means more "
    "release slowdown when we see bass.\n"
    "\n"
    "If you use this for a single multiband band, then you need less of this because there are less "
    "other frequencies that hinder bass detection.\n";

const char kID_OPEN_PHASE_ALL[] =
    "Main Phase Rotation settings.";

const char kID_SUBLEVEL_PHASEROTATION[] =
    "Phase Rotation makes peak levels of asymmetrical sounds lower, to protect the compressors, "
    "limiters and clippers. This protects the compressors, limiters and clipper against certain "
    "types of sounds that can easily distort. Examples are voices (especially female voices) and "
    "trumpets. They are very asymmetrical, with big spikes in one direction, and if there's also a "
    "bass sound present they tend to suffer from intermodulation distortion.\n";

const char kID_OPEN_PR_GEN[] =
    "The most important Phase Rotation settings.";

const char kPARAM_PhaseRotator_Enabled[] =
    "Enables Phase Rotation.";

const char kPARAM_PhaseRotator_EARLY[] =
    "Perform Phase Rotation before all other filters. By default, Phase Rotation is performed just "
    "before the clipper. If this setting is enabled, it is moved to just before Natural Dynamics and "
    "the AGC.\n"
    "\n"
    "At low latencies (1024 sampples and below), Phase Rotation is always done at the start of the "
    "processing chain.\n";

const char kID_OPEN_PR_BEHAV[] =
    "Setting that control how Phase Rotation works. This is difficult to set up, and requires a lot "
    "of tweaking. The red spiral display shows the effect of the settings, except for that you'll "
    "have to play a lot of difficult sounds through it and check how they look and how well the "
    "clipper handles it.\n";

const char kPARAM_PhaseRotator_StartFreq[] =
    "Phase Rotation works on sounds above this frequency.";

const char kPARAM_PhaseRotator_StartSpeed[] =
    "Controls how abruptly Phase Rotation starts to work above Start frequency. Lower values can "
    "cause a huge 'bump' in the phase response, which can be noticeable (some people even seem to "
    "like it).\n";

const char kPARAM_PhaseRotator_Rotations[] =
    "The amount of \"moving\" sounds back and forward.";

const char kPARAM_PhaseRotator_Smoothness[] =
    "Smooths abrupt changes in the graph, and hence in the sound.";

const char kID_OPEN_PR_LL[] =
    "Settings that affect phase rotator artifacts and delay in low latency modes. These settings "
    "effect latencies at and below 1024 samples.\n";

const char kPARAM_PhaseRotation_Impulse_History_LookBack[] =
    "Amont of samples to look back to. A higher value increases the CPU load, but reduces artifacts.\n";

const char kPARAM_PhaseRotation_Impulse_History_LookAhead[] =
    "Amount of samples to look ahead. A higher value increases the CPU load and the latency, but "
    "reduces artifacts.\n";

const char kID_SUBLEVEL_PHEQ[] =
    "Purposely introduce non-phase linear behavior. \n"
    "\n"
    "Phase Delay can be used to make more 'boomy' bass sounds, which replicates the sound of certain "
    "analog processors.\n";

const char kID_PHEQ_MAIN[] =
    "Configures the Phase Equalizer.";

const char kPARAM_phaseequalizer_on[] =
    "Enables the Phase Equalizer.";

const char kPARAM_PhaseEqualizer_lookahead_quality[] =
    "Amount of lookahead. Higher values give a better sound, but also more latency.\n";

const char kID_SUBLEVEL_NCME[] =
    "Adjusts the spectrum without compression, making it possible to generate a very consistent "
    "sound without sounding compressed.\n"
    "\n"
    "This filter is a dynamic re-equalizer that operates before the AGC in the processing path. It "
    "uses the same band user interface as the multiband compressors MB1 and MB2, so its bands can be "
    "set to match the bands that are used elsewhere in the processing.\n"
    "\n"
    "Auto EQ keeps the levels of the bands at a target level with respect to each other. Spectrum "
    "Correction is not a compressor and does not affect actual levels, overall. Furthermore, using "
    "it does not require any subsequent filters to be altered to accommodate it. If this filter is "
    "boosting the level in some band(s), it is reducing some other band(s).\n"
    "\n"
    "An example: a song with very little high end would normally leave the highest band of MB1 "
    "releasing all the way, with no margin left to control the highs when they do come. Auto EQ "
    "brings the highs of such a song up before they reach the multiband compressor, so MB1 can keep "
    "working in its normal range.\n"
    "\n"
    "With well-balanced audio, Auto EQ has virtually no effect. It corrects slowly and "
    "transparently, so listeners do not notice it working.\n"
    "\n"
    "When the filter is doing no work, you'll see nothing in the interface (no colored bars). Bars "
    "stretching to the right, in shades of blue indicate a boost in level. Bars toward the left, in "
    "shades of red, indicate a cut to the volume in that band.\n";

const char kPARAM_NCME_on[] =
    "Enables Auto EQ.";

const char kID_NCME_SPEED[] =
    "Adjusts the Auto EQ response speeds.";

const char kPARAM_NCME_ReleaseMultiplier[] =
    "The speed at which bands can move up and down in relation to the incoming audio. Unlike a "
    "compressor, running Auto EQ at a faster speed does not make audio more dense. It simply "
    "corrects spectral imbalances more quickly. Extensive listening and watching will assist in "
    "figuring out the best speed.\n";

const char kPARAM_NCME_AttackMultiplier[] =
    "Relative response speed to spectral increases in a band. After the filter has increased level "
    "in a band, a loud sound might kick in which causes the filter to need to reduce it again. "
    "Sometimes, that correction might seem too abrupt. This control allows that downward correction "
    "to be slowed down and potentially sound more natural. Lower values correspond to slower "
    "downward correction.\n";

const char kID_NCME_ABRUPT[] =
    "Protects against loud bursts due to abrupt spectrum changes. When the spectrum has been "
    "severely altered, the incoming audio my change abruptly. Using this feature will help the "
    "filter prevent large spikes from occurring. This may be especially noticeable in bass "
    "frequencies.\n";

const char kPARAM_NCME_sudden_jump_protection_on[] =
    "Enables Abrupt Change Protection.";

const char kPARAM_NCME_sudden_jump_level_boost[] =
    "Controls when the Abrupt Change Protection filter kicks in. If Abrupt change protection does "
    "too much (signified by white dots at the edge of the display), you can make it worry about "
    "fewer overshoots, using this control. Higher values mean less protection.\n";

const char kID_OPEN_NCME_NOFBANDS[] =
    "The Auto EQ number of frequency bands.";

const char kPARAM_NCME_Bands[] =
    "The number of bands to use for the Auto EQ.";

const char kID_OPEN_NCME_FLATNESS[] =
    "This slider helps to keep the frequency response of both sweeps and pink noise flat. Similar to "
    "Flat frequency response.\n";

const char kPARAM_NCME_protect_weird_shapes[] =
    "- ";

const char kPARAM_NCME_HIDEMEDIAN[] =
    "Removes the median displays. Also slightly reduces the CPU load.\n";

const char kID_NCME_COMPAT[] =
    "Options for old presets. Do not turn this on.\n";

const char kPARAM_NCME_no_symmetry[] =
    "Needed for old presets. Do not turn this on.\n";

const char kID_SUBLEVEL_NCME_LEVELS[] =
    "Controls the Auto EQ target levels works.";

const char kPARAM_NCME_threshold_band0[] =
    "Target level for the Auto EQ. Auto EQ will keep the level in bands right where desired. This "
    "slider determines the appropriate level for each band on a +/- 12dB scale. Where the sliders "
    "are in that scale is irrelevant. The only thing that matters is the relationship of the bands "
    "to one another. For example, in a two band scenario if band 1 is at +2dB and band 2 is at 0dB, "
    "thats identical to band 1 being at 0dB and band 2 being at -2dB.\n"
    "\n"
    "Important: The best results are obtained if, on average material, the meters are all in the "
    "center. The default settings are generally ok, but for different types of content some "
    "adjustments may be needed. To determine whether the levels are in the center on average, look "
    "at the median display.\n";

const char kPARAM_NCME_effect_strength_band0[] =
    "Determines how much effect Auto EQ has on each band. This filter does not have to fully correct "
    "spectral imbalances. Using this slider will make the filter do less correction. If band 1 is "
    "6dB too quiet, and this is set to 50%, only 3dB of correction will happen.\n";

const char kPARAM_NCME_minimum_level_band0[] =
    "The maximum amount of reduction the filter can make for this band. Setting this close to 0 dB "
    "makes the filter slightly less effective, but can greatly reduce audible changes in spectrum, "
    "especially for the center bands.\n";

const char kPARAM_NCME_maximum_level_band0[] =
    "The maximum amount of increase the filter is allowed to provide for this band.";

const char kPARAM_NCME_amplification_out_band0[] =
    "How loud each band is mixed into the end result. After correction has been applied, it is "
    "possible to still increase or reduce the output of the band.\n"
    "\n"
    "If you want to adjust the spectrum here, use Band Mix, not Target level for the Auto EQ.\n"
    "\n"
    "Auto EQ will keep the level in bands right where desired. This slider determines the "
    "appropriate level for each band on a +/- 12dB scale. Where the sliders are in that scale is "
    "irrelevant. The only thing that matters is the relationship of the bands to one another. For "
    "example, in a two band scenario if band 1 is at +2dB and band 2 is at 0dB, thats identical to "
    "band 1 being at 0dB and band 2 being at -2dB.\n"
    "\n"
    "Important: The best results are obtained if, on average material, the meters are all in the "
    "center. The default settings are generally ok, but for different types of content some "
    "adjustments may be needed. To determine whether the levels are in the center on average, look "
    "at the median display. . \n";

const char kID_SUBLEVEL_NCME_SOUND[] =
    "Settings that control the sound of Auto EQ.";

const char kPARAM_NCME_channel_linking_band0[] =
    "Avoids the correction of the channels to drift too far apart. It is possible that the "
    "left/right balance could be incorrect even within a single band. Use this control to specify "
    "how much the correction should be allowed to vary between the channels.\n";

const char kPARAM_NCME_itu1770_bass_band0[] =
    "Measure levels based on ITU-BS1770. This reduces the effect of deep bass, and increases the "
    "effect of highs above about 1000 Hz.\n";

const char kPARAM_NCME_Freq_band0[] =
    "Center frequency for this band.";

const char kID_SUBLEVEL_LLB[] =
    "Increases the level of very soft sounds. This can be useful for classical music. Very soft bits "
    "can be pulled up in level without compressing the rest. So the audio stays dynamic, but the "
    "soft parts are still louder. It's probably not useful for other types of content.\n";

const char kID_OPEN_SINGLE_GEN2_LLB[] =
    "Main Low Level Boost settings.";

const char kPARAM_Llb_on[] =
    "Enables Low Level Boost.";

const char kID_OPEN_LLB_SPEEDS[] =
    "Sets the levels at which Low Level Boost works.";

const char kPARAM_Llb_threshold_stop[] =
    "Audio level is boosted if it falls below this level.";

const char kPARAM_Llb_threshold_max_boost[] =
    "Maximum amount of boost of the low levels.";

const char kPARAM_Llb_jump_protection_threshold[] =
    "If the level increases by more than this, the level boost is very quickly reduced.";

const char kID_OPEN_LLB_SPEEDUP[] =
    "Compatibility settings for older presets.";

const char kPARAM_LLB_no_symmetry[] =
    "Needed for older presets. Do not turn this on.\n";

const char kID_OPEN_LLB_ATTACK[] =
    "Attack settings.";

const char kPARAM_Llb_downspeed[] =
    "The time a 86% volume reduction due to a higher input level takes. If the input level increases "
    "a bit, the volume goes down more slowly than if it increases a lot. This means that it's not "
    "possible to give a value in dB/ms.\n";

const char kPARAM_Llb_attackSpeedThreshold[] =
    "The maximum attack speed. This is for the \"automatic/hydraulic door\" behavior: Push harder "
    "against it and at some point (this speed) it won't move faster anymore.\n";

const char kID_OPEN_LLB_RELEASE[] =
    "Release settings.";

const char kPARAM_Llb_upspeed[] =
    "The time it takes for the output level to climb by 10 dB if the input level falls silent.";

const char kPARAM_Llb_releaseSpeedThreshold[] =
    "The maximum release speed. Similar to Max attack speed, but for release.\n";

const char kPARAM_Llb_nonlinearRelease[] =
    "Release faster if the input level drops more.";

const char kID_OPEN_LLB_GATE[] =
    "The release gate settings.";

const char kPARAM_Llb_gate_threshold_hard[] =
    "Level below which all release action stops. If the output audio is below this level, release "
    "stops completely. Be careful with this, if it is set too high, it can cause the compressor to "
    "not come back after a big spike!\n"
    "\n"
    "See also Gate slowdown.\n";

const char kPARAM_Llb_gate[] =
    "If the input level is lower than this, release is slowed down.";

const char kPARAM_Llb_gate_speed[] =
    "Determines how fast the gate closes. This value is relative to Release speed.\n";

const char kID_OPEN_LLB_FEEDBACK[] =
    "Controls level detection.";

const char kPARAM_Llb_itu1770_bass[] =
    "Measures bass levels bas on ITU-BS1770. This means that it responds less strongly to deep bass.\n";

const char kPARAM_Llb_itu1770_head[] =
    "Measures highs levels based on ITU-BS1770. This means that it responds stronger to highs above "
    "about 1 kHz.\n";

const char kPARAM_Llb_lookahead[] =
    "Lookahead time. This determines how much the compressor looks ahead. For fast attack speeds "
    "(under 10 ms), this helps a lot to remove the short spikes that remain after compressing. "
    "However, we have also noticed that in some cases it can cause the sound to become more "
    "restless, so don't overuse this.\n";

const char kPARAM_Llb_max_release_speedup[] =
    "If the level drops dramatically, this controls how fast the release can get. In Analog "
    "Compressor Symmetric modes, the attack and release behavior are symmetrical. This is generally "
    "a good thing: Handling attack and release the same (albeit with different speeds) is the most "
    "\"natural\" design. But there is one problem with this. A very big attack should be handled "
    "quickly, but if attack and release are handled the same and the level briefly drops to zero, "
    "that would also cause release to act very fast. Which may cause over-reactions.\n"
    "\n"
    "This setting controls what - in case of silence - the release will use as its input level.\n";

const char kPARAM_Llb_ratio[] =
    "Determines how strongly the compressor responds to changing input levels. Say, at one moment a "
    "sound comes in at the threshold level, so nothing happens to it. If another sound comes in at 6 "
    "dB above the theshold level, the input should be reduced by half. The ratio indicates how much "
    "of the increase in input level is not removed. At a the lowest ratio (1:1), the compressor is "
    "basically disabled. At the maximum ratio, 1000:1, 1/1000th of the increase is kept.\n";

const char kPARAM_Llb_window[] =
    "Sets an area in which the compressor stops moving. When a window size is set, the compressor "
    "internally behaves normally, but as long as the level stays inside the window, it doesn't move. "
    "As an example, say that a window of 1 dB is set. If the input level first goes up a lot, the "
    "compressor will go down, but the actual action runs 0.5 dB (half of the window) behind. If the "
    "input level then drops a bit, the compressor would normally rise again, but as long as it stays "
    "within the window, the output level doesn't change. Only if the compressor would rise more than "
    "1 dB, the windowed version would start to follow again.\n";

const char kPARAM_Llb_channel_linking[] =
    "Sets the maximum difference in change between the audio channels. For example if the left "
    "channel would be attenuated by 10 dB and the right channel by 5 dB, but channel linking is set "
    "to 2 dB, then the right channel will be attenuated by 8 dB instead. So the loudest channel "
    "pulls the other channels down to at most this many dB above its own level.\n";

const char kPARAM_Llb_lowpass_filter_start[] =
    "Lowpasses the compressor control signal. By lowpassing the control signal from the compressor, "
    "distortion from fast compressor action is removed. It also helps smoothe out remaining spikes "
    "when the Attack is a bit too slow, since the filtering works symetrically (not only forward in "
    "time).\n";

const char kID_SUBLEVEL_LLB_SIDECHAIN[] =
    "Lets the compressor respond more or less to certain frequencies. For example, you can boost the "
    "bass in the side chain to increase pumping caused by bass - or you can reduce it to reduce bass "
    "pumping.\n";

const char kPARAM_Llb_peq[] =
    "Drawable equalizer.";

const char kID_OPEN_LLB_SIDECHAIN[] =
    "Side chain settings.";

const char kPARAM_Llb_peq_on[] =
    "Enables the side chain.";

const char kPARAM_Llb_PEQ_on[] =
    "Enables using parametric equalizer settings instead of drawing the equalizer curve.";

const char kID_Llb_PEQ[] =
    "Parametric equalizer settings. Instead of drawing the equalizer curve, this allows setting up "
    "the equalizer using frequencies and Q factors.\n";

const char kID_SUBLEVEL_AGC[] =
    "The AGC filter attempts to make the audio level constant, without causing noticeable changes in "
    "the sound. If does so by - if possible very gradually - increasing and decreasing the audio "
    "level. If sudden spikes are present, it can remove those spikes without lowering the output "
    "level too much, to avoid pumping and similar annoying effects.\n"
    "\n"
    "The AGC never increases the incoming audio level, it only decreases it if it gets too loud. Use "
    "Pre amplifier to increase the input level.\n"
    "\n"
    "The picture below shows a piece of audio before and after the AGC: the output signal (bright "
    "green) is much more constant in volume than the input signal.\n";

const char kID_OPEN_AGC[] =
    "Main AGC settings.";

const char kPARAM_Agc_Type12[] =
    "Switches between the old (Legacy) and improved (Current) AGC. The old AGC is needed for older "
    "presets.\n";

const char kPARAM_DualbandEnabled[] =
    "Enables the AGC.";

const char kID_OPEN_AGC2_SPEEDS3[] =
    "Settings that control the AGC levels.";

const char kPARAM_DualbandDrive[] =
    "Sets the AGC input level. Most of the included presets were built assuming that the input level "
    "for music typically peaks to about 0 dB. Use the AGC drive to drive it harder that that.\n"
    "\n"
    "If the input level to the sound card is too low, Gain should be used instead, since the input "
    "level shouldn't really be part of a preset and also affects other things, such as Virivuzed and "
    "Noise gate.\n";

const char kPARAM_DualbandVol1[] =
    "Determines the target maximum output level. This is the input level for the next processing "
    "step, usually the Multiband Compressor 1.\n";

const char kPARAM_AGC2_StartupLevel[] =
    "The level at which the AGC starts after starting the software. This is only useful for "
    "file-based processing. Set it up such that the AGC is at a reasonable level, to avoid gain "
    "riding at the start of a song.\n";

const char kID_OPEN_AGC2MATRIX[] =
    "Process audio in mono (l+r) and stereo (l-r) mode. This gives a very smooth type of stereo "
    "boost.\n";

const char kPARAM_Agc2_matrix[] =
    "Makes the AGC run in matrix mode.";

const char kPARAM_Agc2_matrix_reducestereo_channelmix[] =
    "Determines how strongly the L+R signal is added to the L-R signal. Adding the L+R (which is "
    "normally stronger) to the L-R signal gives a more natural control of the amount of stereo than "
    "just setting a maximum difference between the levels would.\n"
    "\n"
    "Set it higher to get less of a stereo boost. At 0, the stereo boost is maximum (L-R in the "
    "output is equal to L+R in level).\n";

const char kPARAM_Agc2_matrix_lminr_boost[] =
    "Sets the L-R level boost when the AGC is not active. If the AGC drops below the threshold "
    "level, that would also turn any stereo increase off. This setting can be used to set the "
    "\"baseline\" stereo increment when the AGC is inactive.\n"
    "\n"
    "When the AGC is active (for both L+R and L-R), this setting has no effect.\n";

const char kID_OPEN_AGCMATRIX[] =
    "Matrix mode lets the AGC work on Left+Right and Left-Right instead of Left and Right channels. "
    "(Experimental) This makes the stereo signal very constant - and probably way too strong for "
    "most purposes. The output contains nearly the same amount of audio in L+R and L-R, which means "
    "that there's an extreme amount of stereo present, so it usually needs to be tamed down a bit "
    "afterwards. This mode is experimental and may have unwanted side effects.\n"
    "\n"
    "You should probably disable Stereo Boost when you use this.\n"
    "\n"
    "For FM, Matrix AGC without taming down the stereo tends to increase multipath distortion "
    "problems, if you're going to try this out, enable the Dazuremask filter to compensate for that. "
    "And tame the stereo down a bit, otherwise it's really too much.\n";

const char kPARAM_multibandAgc_matrix_reducestereo[] =
    "If set below 100%, reduces the effect of Stereo processing.";

const char kPARAM_multibandAgc_matrix_reducestereo_channelmix_max[] =
    "Changes the behavior of Matrix channel mix. Instead of adding a portion of L+R to L-R, use the "
    "maximum of a portion of L+R and L-R. This reduces the maximum stereo increment.\n";

const char kID_OPEN_AGC2_ATTACK3[] =
    "AGC attack behavior settings.";

const char kID_OPEN_AGC2_SJP[] =
    "Protection against sudden large level increments. If - after a moment of silence, or after a "
    "longer very soft part of a song - the level suddenly increases a lot, Sudden Jump Protection "
    "can very quickly turn the level down, overriding the normal Attack speed.\n"
    "\n"
    "This makes the AGC output sound far more constant, and makes things a lot easier for the "
    "processing that comes afterwards.\n";

const char kPARAM_AGC2_sudden_jump_protection_on[] =
    "Enables Sudden Jump Protection. When using this, make sure that it's almost never active - it "
    "should only act on rare, very loud bursts, not on every kick in a dynamic song for example.\n";

const char kPARAM_AGC2_sudden_jump_minimum_detection_threshold[] =
    "Only start doing something if the level suddenly jumps by this much.";

const char kPARAM_AGC2_sudden_jump_full_detection_threshold[] =
    "If this amount of sudden rise in level is seen, Sudden Jump Protection is fully active.";

const char kPARAM_AGC2_sudden_jump_level_boost[] =
    "Changes how far Sudden Jump Protection may push the level down. To keep track of sudden level "
    "changes, two separate level measurements are being done, one that can change fast and one that "
    "only change slowly. If the one that moves fast indicates a far higher level, Sudden Jump "
    "Protection can be activated.\n"
    "\n"
    "Because it moves so much faster, in many cases it can end up at a higher level than the slow "
    "detection ever will, and due to that, cause Sudden Jump Protection to push the level down "
    "further than where it ends up after stabilizing. This setting compensates the fast measurement, "
    "set it higher to avoid the level being pushed down too far.\n";

const char kID_OPEN_AGC_OUT[] =
    "Shows AGC activity.";

const char kID_OPEN_AGC2_GATE3[] =
    "Gating settings. Gating stops the release when the level is very low. This is for example "
    "useful for speech programs, to avoid pulling up the level of background noise when someone is "
    "silent for a moment. It also helps against pumping in music.\n";

const char kPARAM_AGC2_gate_threshold_hard[] =
    "The level below which the release is completely frozen.";

const char kPARAM_AGC2_gate[] =
    "The level below which release starts to be slowed down.";

const char kPARAM_AGC2_gate_speed[] =
    "The speed at which the gate measurement responds to level changes.";

const char kPARAM_Dualband_ITU1770[] =
    "AGC responds more to high frequencies because they sound louder to humans.";

const char kPARAM_Dualband_ITU1770Bass[] =
    "AGC responds less strong to bass because to human ears they seem to sound less loud.";

const char kPARAM_AGC2_rms_size[] =
    "Size of the RMS detection area. Using an RMS detection area slightly improves the RMS behavior. "
    "More importantly, it protects the AGC against overreacting. If a loud sound stops, without "
    "using an RMS detection area, the AGC can keep moving down for a short while. The RMS detection "
    "area is used to detect overreactions and stop any movements in the wrong direction.\n";

const char kPARAM_Dualband_Ratio[] =
    "Determines how strongly the level is adjusted. At 1000:1 (basically infinity to one), if the "
    "input level increases by 6 dB, the audio is decreased by 6 dB. At 2:1, the audio would be "
    "decreased by only 3 dB.\n";

const char kPARAM_AGC2_max_release_speedup[] =
    "If the level drops dramatically, this controls how fast the release can get. The AGC attack and "
    "release behavior are symmetrical. This is generally a good thing: Handling attack and release "
    "the same (albeit with different speeds) is the most \"natural\" design. But there is one problem "
    "with this. A very big attack should be handled quickly, but if attack and release are handled "
    "the same and the level briefly drops to zero, that would also cause release to act very fast. "
    "Which may cause over-reactions.\n"
    "\n"
    "This setting controls what - in case of silence - the release will use as its input level.\n";

const char kPARAM_AGC2_no_symmetry[] =
    "Used for old presets. Do not turn this on.\n";

const char kPARAM_AGC2_releaseSpeedThreshold[] =
    "The maximum release speed. If the release (based on Release) is faster than this setting, it is "
    "slowed down.\n"
    "\n"
    "So have constant speed movements, set this value very slow and Release very fast.\n";

const char kID_OPEN_AGCGATE[] =
    "Stops the volume from rising when there is (near) silence. If the input level is very low "
    "(noise, silence), raising the output level might cause annoying effects (increasing noise "
    "levels during silence, followed by a sudden drop when the sound starts again). When using "
    "Gating, if the input level is below the configured Gate slowdown, the gain rise is reduced or "
    "stopped (Band 1+2 upspeed and Band 3 upspeed are dynamically reduced).\n";

const char kPARAM_Agc_gating_no_preamp[] =
    "Determines whether Gating is based on the actual input level, or the input level after Pre "
    "amplifier. Controls the behavior of Gate slowdown.\n"
    "\n"
    "If this is enabled, the gating level is based on the input level, ignoring the setting of Pre "
    "amplifier. In other words, increasing Pre amplifier does not require changing the Gate "
    "slowdown.\n"
    "\n"
    "If this is disabled, gating just responds to the actual input volume of the AGC - if Pre "
    "amplifier is increased, the Gate slowdown also needs to be increased to get the same behavior "
    "as before.\n";

const char kPARAM_Dualband_GatingLevel[] =
    "Stops the volume from rising when there is (near) silence. If the input level is very low "
    "(noise, silence), raising the output level might cause annoying effects (increasing noise "
    "levels during silence, followed by a sudden drop when the sound starts again). This slider "
    "determines that if the input level is below the configured Gate slowdown, the gain rise is "
    "reduced or stopped (Band 1+2 upspeed and Band 3 upspeed are dynamically reduced).\n"
    "\n"
    "See also Gating based on volume before Pre Amp.\n";

const char kID_OPEN_AGCSPIKES[] =
    "Handling of sudden burst of loud audio. The AGC slowly adjusts the level to keep the average "
    "level constant. This section overrides the standard AGC behavior to immediately lower the level "
    "very rapidly if the volume suddenly increases a lot. Without this, the AGC output would in some "
    "cases still contain very loud audio.\n";

const char kPARAM_agc_rms_jump_threshold[] =
    "If the volume suddenly increases by more than this amount, sudden burst protection is "
    "activated. If you set this level too low, sudden burst protection will be activated too soon "
    "and there will be a loss of dynamics. If it's set too high, loud bursts will be let through to "
    "the next processing steps. You can see that loud burst protection is active in the output "
    "meters - when burst protection is used a piece of the meters gets a different color.\n";

const char kPARAM_agc_rms_jump_steepness[] =
    "Slope from Threshold to full burst protection. The slope adjusts the size of the area in which "
    "more and more protection occurs.\n";

const char kPARAM_agc_reduce_loud_freqs[] =
    "Avoids AGC level drops caused by loud female voices in songs. In some tracks with really loud "
    "female voices (for example many songs of singers with a very powerful, high voice), the AGC "
    "will lower the volume for loud notes, causing pumping. This setting detects such sounds and "
    "lowers them before adjusting the level.\n"
    "\n"
    "This has been superseded by the much more powerful Side chain.\n";

const char kID_OPEN_AGCBS412[] =
    "Prepares the AGC for the BS412 levelling which is required for FM stations in some European "
    "countries. Among others, stereo (L-R) sounds are treated as less important than mono (L+R) "
    "sounds, because in the BS412 level measurement that's also the case.\n";

const char kPARAM_agc_bs412_prepare_on[] =
    "Enables the BS412 preparation of the AGC.";

const char kPARAM_agc_startup_input_level[] =
    "Sets the AGC level upon program startup. For normal processing, it doesn't really matter where "
    "the AGC starts, but if you use Quello Tone to master music for example, and you use Quello Tone "
    "as a VST plugin, then you might want to be able to configure the start level of the AGC to "
    "avoid unwanted volume effects in the first few seconds after start of processing.\n";

const char kPARAM_Dualband_UpPush[] =
    "Lets the AGC move towards 0 dB (no action) faster when it gets close to it.";

const char kID_SUBLEVEL_AGC_PRE[] =
    "Extra AGC for very loud sounds. The pre-AGC works before the normal AGC and only acts on very "
    "loud sounds, for example when voice tracking is used and the voices come in much louder than "
    "the music. Its settings are the same as those of the normal AGC.\n"
    "\n"
    "The AGC filter attempts to make the audio level constant, without causing noticeable changes in "
    "the sound. If does so by - if possible very gradually - increasing and decreasing the audio "
    "level. If sudden spikes are present, it can remove those spikes without lowering the output "
    "level too much, to avoid pumping and similar annoying effects.\n"
    "\n"
    "The AGC never increases the incoming audio level, it only decreases it if it gets too loud. Use "
    "Pre amplifier to increase the input level.\n"
    "\n"
    "The picture below shows a piece of audio before and after the AGC: the output signal (bright "
    "green) is much more constant in volume than the input signal.\n";

const char kID_SUBLEVEL_AGC_BANDS[] =
    "Select 1, 2 or 3 bands AGC. [b]While the AGC offers upto 3 bands, since the Side chain was "
    "added, the best result can be obtained using only 1 band comgined with Side chain. The rest of "
    "the text is kept here to explain what the other settings do, but we strongly advise to use 1 "
    "band with Side chain.\n"
    "\n"
    "1 band gives the best approach of the total RMS volume. However, loud bass sounds will cause "
    "other frequencies to be dropped (which makes sense, as they count as part of the RMS volume).\n"
    "\n"
    "2 bands sounds more constant. Band 1 contains all the sound (hence behaves identical to the 1 "
    "band AGC), band 2 contains frequencies above 200 Hz. There are 2 issues when using 2 bands: \n"
    "  * The volume of the two bands may move apart, causing the audio to sound different.\n"
    "  * In the 2nd band, because very low frequencies are ignored, loud higher frequencies such as "
    "loud voices in music may cause the volume of band 2 to drop.\n"
    "To solve these issues, the band 1 volume is not dropped below the band 2 volume unless the bass "
    "level is really loud, and the band 2 volume is not dropped below the band 1 volume to protect "
    "against volume drops on loud voice sounds. To configure this behavior, see the sliders Raise "
    "band 2 output level above band 1 if its volume drops below, But never raise band 2 more than "
    "this above band 1 and Keep band 1 at band 2 level if it stays less than this above band 2.\n"
    "\n"
    "3 bands is identical to 2 bands (see the previous paragraph), except that very loud highs are "
    "reduced. This time, also the level of the 3rd band is never increased above that of band 2. "
    "Reduce band 3 further if its volume gets above is used to set the target maximum highs level.\n";

const char kPARAM_DualbandAtt1[] =
    "Determines how fast the volume level is increased when the output level is below the Target "
    "level. When the output volume has been lowered due to too loud sounds, this slider determines "
    "how fast the output volume can be increased again. A higher value means that the average output "
    "level gets closer to the target level, but may also cause pumping. A low value may cause source "
    "material with big volume changes to come out too soft on average - and the quieter parts will "
    "stay very quiet.\n";

const char kPARAM_DualbandDec1[] =
    "Determines how fast the volume level is decreased when the output level is above the Target "
    "level. When the output volume would be louder than the set maximum Target level, this slider "
    "determines how fast the output volume is reduced. A higher value means that the average output "
    "level gets closer to the target level, but may also cause sudden volume drops when very short "
    "loud spikes occur. A low value may cause spikes to remain when the sound suddenly increases a "
    "lot. See Sudden jump protection (and also the no longer advised Remove remaining peaks above) "
    "for a solution for that.\n";

const char kPARAM_Dualband_RemoveRemainingPeaksAbove[] =
    "Removes short volume spikes that remain at the end of the AGC processing. Superseded by Sudden "
    "jump protection, use that instead for better results.\n"
    "\n"
    "The AGC responds slowly to volume changes, to keep the effects on the audio as small as "
    "possible. This does mean that if the volume suddenly increases a lot, a loud 'spike' of sound "
    "can remain. This slider determines how much 'spike' is allowed above the configured Band 1+2 "
    "upspeed; anything louder than that is reduced.\n"
    "\n"
    "If this slider is set too high, loud spikes remain; if it is set too low, too much spikes are "
    "removed, which takes out 'kicks' from the audio, making it sound too 'flat'.\n"
    "\n"
    "If this setting causes peaks to be removed, black bars are displayed in the output bars at the "
    "bottom of the window. Ideally, these should only occur when they are needed (sudden volume "
    "jumps), not during 'normal' music (like every bass kick).\n";

const char kID_OPEN_AGC_NEWSTYLE[] =
    "Some recent improvements to the AGC behavior can be turned on or off here for compatibility. "
    "Older presets that were made before these improvements were added still work as intended if "
    "these settings are kept off. For newer presets, it's a good idea to turn them on.\n";

const char kPARAM_AGC_improved_release[] =
    "Enabled improved Release behavior. Originally, if the input volume dropped a lot there release "
    "could get incredably fast, especially if the AGC was at a very low level. This means that "
    "different input levels cause different AGC behavior, which is bad. Improved Release fixes this. "
    "The only reason that this setting is available is that older presets were made without this "
    "feature, and they still need to work properly.\n";

const char kPARAM_AgcBlockLatencySize[] =
    "Adjust the RMS measurement block size. With a smaller block size, staccato-sounds are better "
    "adjusted in level - the volume is lowered more (the silence is more or less ignored) which "
    "better corresponds to how human hearing works.\n";

const char kPARAM_Dualband_ChannelSeparation[] =
    "Determines how independent the two channel volumes can move. If both AGC channels behave "
    "completely independent of each other, a loud tone on one channel may cause strange stereo "
    "effects because other tones are reduced on one channel, but not on the other. On top of that, "
    "the total audio content changes if this happens.\n"
    "\n"
    "If both AGC channels do exactly the same, a loud tone on one channel causes volume drops on the "
    "other channel, which can also be unwanted.\n"
    "\n"
    "This slider allows choosing an intermediate setting.\n";

const char kPARAM_Dualband_RemoveRemainingPeaksMono[] =
    "Lowers both channels if one needs to be lowered by Remove remaining peaks above. Without this, "
    "a drop on a single channel can sounds really bad, especially when listening to headphones.\n";

const char kPARAM_Dualband_HighsRelativeVolume[] =
    "Configure band 2 protection against volume drops due to loud mid or high frequencies. See "
    "Bands. This slider is used to tell the AGC how loud band 2 is expected to be compared to band "
    "1. Band 2 is processed with a lower Target RMS level, based on this setting. Normally this "
    "should lead to roughly identical dynamic amplification levels for band 1 and 2. If - due to "
    "loud mid or high frequencies - band 2 is much louder than the configured level, its output "
    "volume is not dropped below the output volume of band 1. This means that, in cases where "
    "relatively loud mid or high frequencies are present, the 2 band AGC starts behaving more like a "
    "1 band AGC, which gives better protection against unwanted volume drops and rises.\n";

const char kPARAM_Dualband_HighsMaxRelativeVolume[] =
    "Configure band 2 protection against very loud highs relative to the lows. See Bands. If there "
    "are only bass sounds present, the band 2 output level could rise indefinitely, while band 1 "
    "would be kept very low. This greatly increases noise levels. (For example, if the bass in the "
    "input is reduced by a factor 40, and the highs are not reduced at all, in total the highs are "
    "40 times louder than the lows). This slider configures how much the band 2 output level can "
    "rise above the band 1 output level.\n";

const char kPARAM_Agc_Dualband_LockBassToBand2Strength[] =
    "Configures how much extra bass is needed to drop band 1 output level below band 2 output level. "
    "See Bands. If the bass is just a bit too loud (the band 1 output level would drop slightly "
    "below the band 2 output level), keeping the band 1 output level equal to the band 2 output "
    "level gives much better results, because it better preserves the original audio content. But if "
    "the bass gets very loud, it does need to be dropped. This slider configures how much louder "
    "band 1 may get before its output level is reduced.\n";

const char kPARAM_Dualband_VeryHighsMaxRelativeVolume[] =
    "Configure the maximum high frequency RMS level. See Bands. If 3 bands are used, this slider "
    "configures the maximum high frequency RMS level, relative to the Target level. Note that band 3 "
    "will never be louder than band 2, so setting this to 100% makes the 3 band AGC equal to the 2 "
    "band AGC. Setting it to 0% completely removes the highs.\n";

const char kID_SUBLEVEL_AGC_SIDECHAIN[] =
    "Lets certain frequencies be counted more than others by the AGC.";

const char kPARAM_Dualband_peq_on[] =
    "Lets certain frequencies be counted more than others by the AGC. See for example this image:\n"
    "\n"
    "As you can see, low bass frequencies are ignored. This means that in a track, if suddenly the "
    "bass kicks in, the level is hardly adjusted. Similarly, frequencies between 600 and 2000 Hz are "
    "counted a lot less strongly, which helps to keep the level constant for loud female voices. "
    "This avoids pumping.\n";

const char kID_SUBLEVEL_NEW_AGC_BASS[] =
    "Adds a lot of low end bass to (mostly older) tracks that lack such bass. \n"
    "\n"
    "This results in a much deeper and warmer sound which is now present for both old and new music. "
    "On tracks that already have a lot of deep bass it has little effect.\n";

const char kPARAM_Dualband_SeparateBass[] =
    "Enables Power Bass.";

const char kPARAM_Dualband_SeparateBass_agcbass_extra_loudness[] =
    "The maximum amount the low bass may be increased.";

const char kPARAM_Dualband_SeparateBass_freq[] =
    "The frequency upto which Power Bass functions most strongly.";

const char kPARAM_Dualband_SeparateBass_freq_steepness[] =
    "How fast the Power Bass response drops after the Lowpass.";

const char kPARAM_DualBand_SeparateBass_increase_release[] =
    "How fast the bass AGC can come back up after being kicked down. This value is relative to the "
    "AGC Band 1+2 upspeed, so 10.0 means that this release can go 10 times as fast as that setting.\n";

const char kPARAM_Dualband_SeparateBass_aggressive_sc_mode[] =
    "Ignores any side chain for the Power Bass behavior. In some cases, side chains have so much "
    "impact on the bass that Power Bass will always boost the bass, even when it's not needed at "
    "all. This setting should probably always be on (and will probably be removed in a future "
    "version).\n";

const char kID_OPEN_NEW_AGC_HIGH[] =
    "Adds a lot of high end to (mostly older) tracks that lack high end. This results in a much "
    "brighter and more constant sound for both older and newer tracks.\n"
    "\n"
    "It works the same way as Power Bass, but for high frequencies.\n";

const char kPARAM_Dualband_SeparateHigh_freq[] =
    "The frequency above which Power Highs functions most strongly.";

const char kID_SUBLEVEL_AGC_BASS[] =
    "Should no longer be needed. This was used to protect the clipper against too much bass, but "
    "with all the improvements to the multiband compressor, limiter and clipper and the introduction "
    "of Power Bass since Bass AGC was created, it should probably not be used anymore.\n";

const char kID_SUBLEVEL_SINGLEBAND1[] =
    "Singleband compressor locked to the AGC output. Reduces the dynamic range of the audio and "
    "limits it.\n"
    "\n"
    "Volume compression (A.K.A. audio level compression) reduces the dynamic range of a sound. This "
    "means that loud sounds become softer, and soft sounds become louder.\n"
    "\n"
    "Limiting limits the maximum audio level below a certain threshold.\n"
    "\n"
    "For a lengthy discussion about compression, see Wikipedia: Audio level compression.\n"
    "\n"
    "The compressors and limiters in Quello Tone are protected against causing distortion. So very "
    "aggressive settings and large amounts of limiting can safely be used.\n";

const char kPARAM_Singleband1_on[] =
    "Enables the compressor.";

const char kPARAM_Singleband1_Type12[] =
    "Analog or Digital compressor type. The Analog compressor type is intended to replace the "
    "Digital one. It's behavior is generally more natural, so if you are starting on a new preset, "
    "it's probably a good idea to use Analog mode. On top of the better end result, it also uses far "
    "less processing power.\n";

const char kID_OPEN_SINGLEBAND1_QUICKADJUST[] =
    "Achieve several effects with a single slider. Most of these sliders impact the value of several "
    "other sliders that are described below, to achieve a certain effect.\n";

const char kPARAM_Singleband1_TotalMultiplier[] =
    "Makes attack and decay faster or slower. Sound is more squashed. This slider adjusts both "
    "attack and decay to have more aggressive compression.\n";

const char kPARAM_Singleband1_threshold[] =
    "The input level above which the compressor becomes active. This level is relative to Bass AGC "
    "target output level.\n";

const char kPARAM_Singleband1_knee[] =
    "Makes the transition around the threshold more smooth. At the threshold the response to "
    "slightly different input levels changes abruptly. Knee smooths the transition.\n";

const char kPARAM_Singleband1_attack_gamma[] =
    "Lets the compressor respond faster to small differences and slower to bigger ones. Small "
    "differences in level are thus quickly compensated, with helps to reach the target level much "
    "faster. And the compressor attack responds less aggressively to big volume changes.\n";

const char kID_OPEN_SINGLE_LIMIT1A[] =
    "Limiter settings.";

const char kPARAM_Singleband1_clip[] =
    "The maximum output level of the limiter.";

const char kPARAM_Singleband1A_limit_speed[] =
    "Determines how fast the limiter goes up and down. Setting this faster reduces intermodulation "
    "distortion and pumping, but increases harmonics distortion. Also, for faster levels the output "
    "is louder.\n";

const char kPARAM_Singleband1_limiter_attack_distortion[] =
    "Allows the limiter attack to distort. Some people like this effect, especially on low frequency "
    "audio - bass kicks get a special type of 'edge'.\n";

const char kPARAM_Singleband1_clip_release[] =
    "Controls the release behavior of the limiter. The limiter attack is always as fast as possible "
    "without causing distortion. The same is true for release, but in some cases the release "
    "behavior can be too prudent. This slider overrides the standard limiter release behavior: If "
    "the release behavior that would be used based on the adaptive algorithm is slower than this, "
    "the configured release time is used instead. This does mean that very fast release times can "
    "cause some distortion.\n";

const char kPARAM_Singleband1A_limit_before_compress[] =
    "Protects the compressor against big spikes which are limited anyway. If this is enabled, if a "
    "sound will be limited, the compressor will act as if the signal is limited before entering the "
    "compressor. As a result, it will go down less fast on sudden loud sounds.\n";

const char kPARAM_Singleband1A_legacy_limiter[] =
    "Setting for old preset compatibility. Do not turn this on.\n";

const char kID_OPEN_SINGLE_RELEASE1A[] =
    "AGC release settings.";

const char kPARAM_Singleband1_brake[] =
    "Time for the 'brake' on the release to fade out. When attack has been active, release is not "
    "immediately activated to avoid excessive movement. Instead, the release is held back for a "
    "while. This slider determines how long.\n";

const char kPARAM_Singleband1_release_gamma[] =
    "Lets the compressor respond faster to small differences and slower to large ones. Small "
    "differences in level are quickly compensated, with helps to reach the target level much faster "
    "as long as differences in level are small. This gives a much more sparkling, 'alive', sound. "
    "But... Big differences are less quickly compensated. See Release Inertia for a solution for "
    "that.\n"
    "\n"
    "Another explanation to further clarify things: In the compressors, if there's a volume change, "
    "it takes quite long for the level to 'stabilize'. That's because the closer the actual level "
    "gets to the 'target' level, the slower it moves (the shape is asymptotic). Something similar "
    "happens in release. This seems to be a good thing, and traditionally this is what compressors "
    "do.\n"
    "\n"
    "What Flatness does is: \n"
    "  * If the difference in level is 6 dB, nothing changes\n"
    "  * If the difference in level is less than 6 dB, for Flatness values > 1 the change speed is "
    "increased.\n"
    "  * If the difference in level is greater than 6 dB, for Flatness values > 1 the change speed "
    "is decreased. More technical: The Flatness'th root of the difference in level is used - so for "
    "2 that's the square root etc.\n"
    "\n"
    "What this means: The higher the Flatness value is, the more the movement to the new level will "
    "look like a straight line instead of an asymptote.\n";

const char kPARAM_Singleband1_up_travel_factor[] =
    "Adjusts release behavior to match human hearing for more natural results. Without Inertia and "
    "Release Gamma, after a very big volume spike the speed at which the audio returned was always "
    "the same - but determined by how much it had to move up. So, if the volume dropped by 6 dB and "
    "after 100 ms the volume went up 3 dB, then for a volume drop of 12 dB that would be 6 dB. "
    "Sounds perfect.\n"
    "\n"
    "But it's not. Say you have a huge drop, for example after a very loud 'S' in the high frequency "
    "band, where normal volume differences are at most a few dB and this S suddenly sticks out 20 "
    "dB. For a difference of 4 dB, after 100 ms the difference in level is 1 dB - 75% of the "
    "difference is reduced. Now, this last 1 dB is really nearly unnoticeable, so for your ears the "
    "release kinda stops after 100 ms. But, for a difference of 20 dB, after 100 ms the difference "
    "is still 5 dB! And you need more than another 100 ms before you reach this 1 dB point.\n"
    "\n"
    "So, after a loud sound you hear a gap at settings that sound good for small volume differences.\n"
    "\n"
    "Release Gamma helps a lot for the final part of release: Small differences get compensated "
    "faster. But at the same time, bigger differences take longer to recover, which causes the same "
    "effect for really big differences as before.\n"
    "\n"
    "Inertia fixes this. With inertia combined with Release Gamma you can make the release happen in "
    "a nearly constant time, without the slowdown at the end that you would have without Release "
    "Gamma, but also without the slower recovery for very big volume differences. Basically, the "
    "release happens in a nearly straight line, but the slope of the release depends on how much "
    "level must be compensated. With high Inertia values, release can even be faster for very big "
    "differences than for smaller ones, which can be good to quickly fill up the gap after a loud "
    "sound.\n"
    "\n"
    "For bigger Gamma values you need bigger Inertia values.\n"
    "\n"
    "In case things are not yet clear now, here's another explanation: For release, especially large "
    "differences must be compensated very fast - for 2 reasons: \n"
    "  * Big differences mean very dynamic input, and for more dynamic input it's good that more "
    "compression occurs.\n"
    "  * If you have a loud sound, and it takes multiple seconds for the level to get back, that "
    "sounds really bad. Example: \n"
    "  * Sound drops by 4 dB. When 3 dB has been restored, you really won't hear much difference "
    "anymore in level.\n"
    "  * Sound drops by 40 dB. Now, when 39 dB has been restored you really don't hear much "
    "difference anymore. So in one case when 75% restoration is there we're good, in the other we "
    "need 97.5%. And since - without Release Gamma - the behavior is asymptotic, reaching 97.5% "
    "takes multiple times as long as reaching 75%. Higher Release Gamma values only make things "
    "worse.\n"
    "\n"
    "Why is this bad? Well, it makes it nearly impossible to find a good Release speed, what works "
    "well for small differences will be far too slow for big differences, and what works well for "
    "big differences will sound very aggressive on small differences.\n"
    "\n"
    "So, the time it takes for the level to be restored to a level where human hearing stops to "
    "notice a difference - say 1 dB below the target level - must be nearly constant.\n"
    "\n"
    "Inertia ('heavyness') makes sure that once release is moving up, the speed won't slow down "
    "until the target is reached. For big drops the effect is much bigger than for small drops, "
    "which is exactly what is needed.\n"
    "\n"
    "Release Inertia and Release Gamma must be configured to work properly together. The best way to "
    "do this is to record a sample with different level tones (Loud - soft, loud - less soft, loud - "
    "just a little less loud), and check if all take approximate the same time to reach a level "
    "slightly below the target level.\n"
    "\n"
    "Analogy\n"
    "\n"
    "If you have to drive 10 meters, you just barely hit the gass and drive very slowly.\n"
    "If you have to drive 1 km, you hit the gass and speed up (Release hold), then release the gass "
    "and let the car roll slowing down towards the end.\n"
    "With Inertia, you would not release the gas until you're very close to the end and then hit the "
    "brakes to stop. \n";

const char kPARAM_Singleband1_itu1770_bass[] =
    "Respond less strong to bass because to human ears it seem to sound less loud.";

const char kPARAM_Singleband1_itu1770_head[] =
    "Respond more to high frequencies because they sound louder to humans.";

const char kPARAM_Singleband1_feedback[] =
    "Chooses between feed forward and feedback mode. In feed forward mode, the input is used "
    "directly for the measurement. In feedback mode, the output level is measured instead of the "
    "input level.\n"
    "\n"
    "Feedback mode is known to sound more natural, but the level control is far less accurate. For "
    "example, say the input level is 6 dB too loud and the ratio is 1:1000. Then in feed forward "
    "mode, the level will be reduced by about 6 dB. But in feedback mode, once the level is reduced "
    "by about 3 dB, the compressor will 'see' that it needs about 3 dB of reduction and not reduce "
    "the level further.\n";

const char kID_OPEN_SINGLE1_RATIO[] =
    "AGC behavior settings.";

const char kID_OPEN_SINGLE1_NONSTANDARDATTACK[] =
    "Protection against spikes for slow compressor settings. Some presets use very slow attack and "
    "release times. This can sound great, but the level control for sudden volume increases is less "
    "good.\n"
    "\n"
    "This section contains the settings for an extra compressor that takes over in such cases. It "
    "does not affect normal audio.\n";

const char kPARAM_Singleband1_fast_attack_on[] =
    "Enables loud burst protection.";

const char kPARAM_Singleband1_fast_attack_ratio[] =
    "Increases the level of the 2nd compressor with faster attack. Because the attack is so much "
    "faster, the audio level of the 2nd compressor is generally a bit lower. If we would take the "
    "minimum of the two, we would always look at the 2nd compressor, but that should only happen in "
    "extreme cases. By increasing the output level and then taking the maximum of the two, the 2nd "
    "compressor only has an effect on the sound if its output level is quite a bit lower. For "
    "example, if this value is set to 2.00, the 2nd compressor will not kick in if the level "
    "difference is less than 6 dB.\n";

const char kPARAM_Singleband1_fast_enable_minimum_drop[] =
    "Disables the 2nd compressor if the attenuation didn't suddenly drop a lot. The 2nd compressor "
    "should only be active if there's a huge difference between the volume when using a normal and "
    "very fast attack, but that's not all - if you play very dynamic music it should not kill the "
    "punch. This slider controls how much the attenuation must have suddenly dropped (in the fast "
    "attack 2nd compressor) for it to be taken into account.\n";

const char kPARAM_Singleband1_fast_attack_faster[] =
    "The fast attack time. To be useful, this must be a lot smaller than Attack speed - typical "
    "values are around 1-5 ms.\n";

const char kPARAM_Singleband1_fast_release_faster[] =
    "Controls how much faster the 2nd compressor release is. Beside a faster attack, the release for "
    "the 2nd compressor can also be made faster. This helps to prevent long-term volume drops after "
    "a short loud spike in the sound. This value controls how much faster the release is than "
    "Release speed.\n";

const char kID_OPEN_SINGLE_SPEEDS1A[] =
    "Experimental release settings. Only change these if you know what you are doing.";

const char kPARAM_Singleband1_dynamic_rise[] =
    "Dynamically increase the release speed if the volume drops more. If this is set to 0 the "
    "release always runs at exactly the same speed. A similar effect can be reached with Release "
    "Gamma.\n";

const char kPARAM_Singleband1_constant_to_1[] =
    "Release acts as if the input level is always at 0 dB. So the release speed depends only on how "
    "deep the level has dropped. See also Continuous Release.\n";

const char kID_SUBLEVEL_SINGLEBAND1_SIDECHAIN[] =
    "Lets the compressor respond more or less to certain frequencies. For example, you can boost the "
    "bass in the side chain to increase pumping caused by bass - or you can reduce it to reduce bass "
    "pumping.\n"
    "\n"
    "For the compressor that comes after the AGC, it's probably a good idea to have a side chain "
    "that looks like the AGC Side chain.\n";

const char kID_SUBLEVEL_STEREO_BOOST[] =
    "Stereo Boost is the preferred filter to add stereo separation to music. It basically just uses "
    "a multiband compressor to increase the level of the L-R channel. It can be configured to never "
    "reduce stereo separation (in tracks with completely separate channels) and it does also not "
    "create too much (anti-phase) boost of the L-R channel.\n";

const char kPARAM_StereoBoost_Enabled[] =
    "Enables the Stereo Boost filter.";

const char kPARAM_StereoBoost_ExcessiveReverbProtection_Enabled[] =
    "Removes sounds (usually reverb) made louder by a strong boost of the L-R channel. Reverb often "
    "gets increased a lot when using strong Stereo Boost settings. Some people like this - but if "
    "you want to keep the audio closer to the original, turn this on.\n"
    "\n"
    "In extreme cases, this can cause artifacts.\n";

const char kPARAM_StereoBoost_NotBelowOriginal[] =
    "Never allow the stereo separation to get reduced by Stereo Boost.";

const char kPARAM_StereoBoost_Strength[] =
    "Configures how strongly Stereo Boost works. Higher values sound 'wider', but also increase "
    "certain sounds (see Protect against excessive reverb) and may cause multipath problems with FM "
    "reception (see Reduce resulting stereo to, Multipath clipper and Dazuremask FM).\n";

const char kPARAM_StereoBoost_MaxIncrease[] =
    "The maximum increase of the L-R channel.";

const char kPARAM_StereoBoost_Multiply[] =
    "Multiplies the L-R channel with this value. This can be used to reduce extreme stereo "
    "separation. For example, if Effect strength and Maximum increase are increased and this slider "
    "is decreased, the stereo separation for most tracks should not change much, but extremes will "
    "be removed.\n"
    "\n"
    "Values below 1.00 can be beneficial when using Multipath clipper and Dazuremask FM.\n";

const char kID_SUBLEVEL_STEREO_IMAGE[] =
    "Stereo Image gives independent control over phase differences and instrument placement. But it "
    "can easily create artifacts. The most interesting feature is to convert stereo to mono without "
    "cancellation (loss) of sounds. This creates a sound that is as full as the stereo image, but it "
    "is in fact mono. This can be done by setting both Image phase amplifier and Image width "
    "amplifier to 0.00. If you are not located between the speakers, when you press the MONO switch "
    "on your audio system you often still hear a big difference, because a lot of the sound "
    "disappears. After setting these two sliders to 0, that doesn't happen anymore. Example uses are "
    "radio stations (FM, AM, streaming) that broadcast in mono, and people who are deaf in one ear "
    "who want to listen with headphones.\n"
    "\n"
    "Several sliders of the Stereo Image manipulator cause severe artifacts and should only be used "
    "as described. They are marked as 'partially deprecated'. Please read this section carefully if "
    "you enable the Stereo Image filter.\n";

const char kPARAM_StereoImage_Enabled[] =
    "Enables the Stereo Image filter.";

const char kPARAM_StereoCenterBass[] =
    "Prepares the bass to be played on a system with a single subwoofer. If there is a phase "
    "difference in the bass between the left and right channel, and the sound is played using a "
    "single bass speaker, the bass will get deformed and lowered in volume. If this filter is turned "
    "on, phase differences for bass sounds are removed completely, which solves this problem. This "
    "occurs only very rarely. Note however that when the Phase shift slider is set to a high value, "
    "this will occur much more frequently. When listening with headphones, this somewhat reduces the "
    "stereo effect.\n"
    "\n"
    "In some cases this filter can cause severe artifacts.\n";

const char kPARAM_StereoPhaseShift[] =
    "Adds a constant phase offset between the two channels. This slider can be used to add a phase "
    "offset between the channels. Both -180 and +180 cause the channels to be the opposite of each "
    "other, 0 is normal output.\n"
    "\n"
    "Image phase amplifier is performed first!\n";

const char kPARAM_StereoPhaseAmplifier[] =
    "Increases or decreases phase differences between the left and right channel, without touching "
    "instrument placement. Moves between 0 (no phase differences between the channels), 1 (no "
    "change) up to 8 (8 times as much phase difference as in the original signal). 0 is VERY useful "
    "for converting to MONO, the resulting sound can be downmixed to mono without any distortion or "
    "loss of sounds, which occur in normal stereo to mono conversion. This creates a much fuller and "
    "undistorted mono sound. Note that \"0\" does not mean that the output signal is mono, because the "
    "instrument locations are not affected by the phase slider. To get mono sound, also set Image "
    "width amplifier to 0.\n"
    "\n"
    "This filter creates artifacts, mainly for values above 1.00. When playing compressed audio, "
    "especially lower (128 kbit/s and below) bitrates, these artifacts become audible sooner.\n";

const char kPARAM_StereoPhaseWidth[] =
    "Changes the placement of sounds without changing their phase differences. Moves between 0 (all "
    "sounds in the center, 1 (no change) up to 8 (the sounds are moved 8 times further away from the "
    "center than in the original signal, if possible of course). Note that \"0\" does not mean that "
    "the output signal is mono, because the phase differences are not affected by the width slider. "
    "With this setting, for someone who hears both speakers it still sounds like stereo, but if "
    "someone hears only one speaker all the sounds are present.\n"
    "\n"
    "Setting width to a very high value will almost always introduce artifacts, so it should be used "
    "with care - or not at all.\n";

const char kPARAM_StereoPhaseMaxStrength[] =
    "Sets the maximum allowed level separation per frequency. Could be useful for example for FM "
    "radio stations, this can ensure that the maximum phase difference stays below a certain level, "
    "which reduces signal loss when a receiver switches to mono.\n"
    "\n"
    "This setting currently introduces artifacts. It should not be used unless it is really "
    "necessary. Changes may be made to it in later versions.\n";

const char kPARAM_StereoPhaseMaxAngle[] =
    "Maximum phase difference between the left and right channel. When the total phase difference "
    "between the two channels gets above this level, the Image phase amplifier is reduced "
    "temporarily to keep it below the level that is set here.\n";

const char kPARAM_StereoStereoOnly[] =
    "\n"
    "  * -100 %: Play ONLY the mono sounds. \n"
    "  * 0 %: Don't do anything\n"
    "  * +100 %: Play ONLY the stereo sounds. If an instrument is only present on one channel, -100% "
    "will completely remove it. If an instrument is present at the center, +100% will completely "
    "remove it.\n"
    "\n"
    "Note: Image width amplifier is performed first!\n"
    "\n"
    "Use 'stereo only' with care: High values can cause annoying artifacts.\n";

const char kID_SUBLEVEL_STEREO_DELAY[] =
    "ACR Stereo is to date the most effective stereo enhancer in Quello Tone. ACR Stereo adds a copy "
    "of the L-R (stereo, difference between channels) information to the original stereo signal. "
    "This creates a sparkling stereo effect. In cases when the stereo effect in the input signal is "
    "already very strong, or almost not present, this filter switches off automatically. On top of "
    "these things, the stereo effect is stronger for transients.\n"
    "\n"
    "Several users have reported that the bass also sounds much better with this filter enabled.\n"
    "\n"
    "This type of stereo widening has very little impact on reverb (which often gets boosted by "
    "other types of stereo widening). When used for FM, it also has very little impact on multipath "
    "distortion (see also Multipath clipper).\n";

const char kPARAM_StereoDelay_Enabled[] =
    "Enables the ACR Stereo filter.";

const char kPARAM_StereoDelay_Level[] =
    "Maximum boost of the L-R signal that's added to the original stereo signal. This is only the "
    "maximum, the effect can be reduced by Threshold, Stop all action if input is wider than and if "
    "there's almost no L-R signal present, Or smaller than.\n";

const char kPARAM_StereoDelay_Delay[] =
    "Amount of delay of the L-R signal that is added to the original stereo signal. When using more "
    "delay, the sound appears to 'open up', however it might start to sound like an echo, especially "
    "for high frequency transients.\n"
    "\n"
    "When using 0, there is no delay and the existing stereo information is boosted.\n";

const char kPARAM_StereoDelay_Maximum[] =
    "Do not add more than this amount of L-R stereo. This level is relative to the mono (L+R) audio "
    "level.\n";

const char kPARAM_StereoDelay_Maximum_Zero[] =
    "Turns the widener off completely if the input is already very wide. If the input signal already "
    "contains a lot of stereo content, the Stereo Delay is turned off.\n"
    "\n"
    "This is particularly important when playing audio with 100% channel separation such as old "
    "sixties pop tracks where voices are often recorded on one channel, and the instruments on the "
    "other. If a delayed (L-R Delay) version of the signal would be added, it would sound like an "
    "echo on the complete signal. And if there's no delay, it would cause anti-phase signals to "
    "appear in the audio.\n";

const char kPARAM_StereoDelay_Minimum_Zero[] =
    "Switches stereo enhancement off when the signal is nearly mono. If the left and right channel "
    "levels are not perfectly equal, sounds such as a DJ speaking through a microphone would "
    "constantly be moved off-center even more - and if a delay (L-R Delay) is used, an echo would be "
    "audible all the time. To protect against this, the filter switches off is the signal is nearly "
    "mono.\n";

const char kID_OPEN_STEREO_DELAY_DISPLAY[] =
    "Shows the input (top bar) and added (bottom bar) amount of stereo signal. The bottom bar also "
    "shows if the effect is reduced (gray bar) by Threshold, Stop all action if input is wider than "
    "or Or smaller than.\n";

const char kID_OPEN_STEREO_DELAY_BANDPASS[] =
    "Controls the frequency range on which the stereo widener works. Widening deep bass sounds is "
    "useless and may actually reduce the reception quality. The human hearing cannot distinguish "
    "where bass comes from (unless you're using headphones).\n"
    "\n"
    "Widening high frequencies in combination with a delay may cause an echo-like effect. Some "
    "people like this, others don't.\n";

const char kPARAM_StereoDelay_highpass_start[] =
    "Frequencies below this frequency are not widened at all.";

const char kPARAM_StereoDelay_highpass_end[] =
    "Frequencies above this frequency are widened by the maximum amount.";

const char kPARAM_StereoDelay_lowpass_start[] =
    "Frequencies below this frequency are widened by the maximum amount.";

const char kPARAM_StereoDelay_lowpass_end[] =
    "Frequencies above this frequency are widened by End level.";

const char kPARAM_StereoDelay_lowpass_end_level[] =
    "The amount of stereo widening for frequencies above Lowpass to.";

const char kID_OPEN_STEREO_DELAY_PUNCH_DETECTION[] =
    "Controls if transients are widened more than constant sounds. Widening transients more helps to "
    "protect against boosting reverb. It also tends to keeps voices in music more audible.\n";

const char kPARAM_StereoDelay_peak_detection_effect_strength[] =
    "Controls how much effect punch (transient) detection has. At 0%, everything is boosted "
    "maximally regardless of detection of punch. At 100%, the amount of widening for constant tones "
    "appoaches none at all.\n"
    "\n"
    "Setting this too high may reveal some unwanted effects and cause the total effect of the stereo "
    "widener to be less than desirable.\n";

const char kPARAM_StereoDelay_SPARTACUS_release_speed[] =
    "Controls how fast the volume drops down to Volume effect after a transient.";

const char kPARAM_StereoDelay_peak_detection_contrast_lplusr[] =
    "Increases effect of detected transients (punch). Punch detection often doesn't reach 100%; this "
    "setting boosts the effect to reach maximum widening. The detected punch will never exceed 100%.\n"
    "\n"
    "For punch detection, the minimum of L+R and L-R Contrast is used.\n";

const char kPARAM_StereoDelay_peak_detection_contrast_lminr[] =
    "Increases effect of detected transients (punch) in the stereo (L-R) signal. See also L+R "
    "Contrast. To protect against unwanted effects (a mono-only sound which is not present in the "
    "L-R stereo signal but would still affect the stereo separation), the minimum of L+R Contrast "
    "and L-R Contrast is used to detect punch.\n";

const char kPARAM_StereoDelay_peak_detection_release_speed_slow[] =
    "Controls the difference in release speeds between 2 compressors to determine punch. Punch is "
    "detected by looking at the difference in amount of attack between two compressors. This slider "
    "determines how much slower the release works for the 2nd compressor.\n";

const char kID_SUBLEVEL_STEREO_FAKE[] =
    "Adds a fake stereo effect. Intended to make mono recordings sound more like stereo.";

const char kPARAM_stereo_channeldelay_on[] =
    "Enables the Fake Stereo filter.";

const char kPARAM_ChannelDelayLeftDelay[] =
    "Delay between the left and right channel. This introduces a (very rudimentary) stereo effect. "
    "Note that this also changes recordings that are already in stereo, that it also makes sounds "
    "like voices stereo (which is generally considered bad), and that the result will sound very bad "
    "when played back in mono.\n";

const char kPARAM_equalizer_before_mb[] =
    "Sets the place in the processing chain.";

const char kID_SUBLEVEL_EQ[] =
    "Increase or reduce the presense of frequencies. The freely drawable equalizer makes it very "
    "easy to make frequency ranges louder of softer.\n";

const char kPARAM_equalizer_peq[] =
    "Graph that controls the increment or reduction of the level per frequency.";

const char kPARAM_equalizer_on[] =
    "Enables the equalizer.";

const char kID_SUBLEVEL_NCME_BASS[] =
    "Similar to the Auto EQ, but for bass only.";

const char kPARAM_NCME_BASS_on[] =
    "Enables the Bass EQ.";

const char kPARAM_ncme_bass_mode_tesk[] =
    "Selects how the Bass EQ works. Either way, the high part of the band is never adjusted.\n"
    "\n"
    "\"Adjust relative to each other\" means that the bass bands keep their level in total, but are "
    "adjusted relative to each other.\n"
    "\n"
    "\"Adjust relative to band above active bands\" means that both bands are adjusted to match the "
    "level of the audio above the bass bands, without adjusting that highest band.\n";

const char kID_SUBLEVEL_MULTIBAND3[] =
    "Reduces the dynamic range of the audio and limits it, using a configurable number of bands. "
    "Volume compression (A.K.A. audio level compression) reduces the dynamic range of a sound. This "
    "means that loud sounds become softer, and soft sounds become louder.\n"
    "\n"
    "Limiting limits the maximum audio level below a certain threshold.\n"
    "\n"
    "For a lengthy discussion about compression, see Wikipedia: Audio level compression.\n"
    "\n"
    "The compressors and limiters in Quello Tone are protected against causing distortion. So very "
    "aggressive settings and large amounts of limiting can safely be used.\n";

const char kPARAM_Multiband34_Type12[] =
    "Chooses between Analog and Digital compressor mode. Analog mode was added later, and is the "
    "preferred mode. It sounds slightly better and it uses far less processing power.\n"
    "\n"
    "For the first Multiband Compressor, you can choose whether you want to use Digital or Analog "
    "mode. Multiband Compressor 2 only supports Analog mode.\n"
    "\n"
    "To keep this manual readable, the manual for the first Multiband Compressor (this one) will "
    "only describe the Digital parameters. For Analog mode, also for the first Multiband Compressor, "
    "see Multiband Compressor 2.\n";

const char kPARAM_Multiband3_DensityDrive[] =
    "Makes attack and decay faster or slower. Sound is more squashed. This slider adjusts both "
    "attack and decay to have more aggressive compression.\n"
    "\n"
    "Works on all bands simultaneously.\n";

const char kPARAM_Multiband4_allow_SPEEDUP[] =
    "Compatibility setting for older presets. Do not turn this on.\n";

const char kPARAM_Multiband3_Drive[] =
    "Amplification of the input before the compressor/limiter.";

const char kPARAM_Multiband3_Amplification[] =
    "Amplification of the output level after the compressor and limiter. It is generally a good idea "
    "to make sure that the output level of each filter is set such that disabling the filter does "
    "not change the level. This makes it much easier to compare what each filter does (it can be "
    "turned on and off without having to adjust other settings).\n";

const char kPARAM_Multiband3_AttackMultiplier[] =
    "Value with which to multiply all Attack speed.";

const char kPARAM_Multiband3_ReleaseMultiplier[] =
    "Value with which to multiple all Release speed.";

const char kPARAM_Multiband3_ReleaseHoldMultiplier[] =
    "Value with which to multiple all Release hold times.";

const char kPARAM_Multiband3_Bands[] =
    "The number of bands. If you change the number of bands, all the Frequency and RMS block size "
    "sliders will get new default values. A popup will ask you if you want to update the sliders to "
    "these new default values.\n";

const char kPARAM_Multiband4__compatibility_skip_flat_frequency[] =
    "Compatibility option for older presets. There was a bug in the implementation of Flat Frequency "
    "Response, older presets might depend on it. Don't use this for new presets!\n";

const char kPARAM_Multiband3_band_coupling_only_pull_down[] =
    "Pull bands down if adjacent bands are lower, but never pull bands up. This gives better level "
    "control.\n";

const char kID_OPEN_MULTIBAND3_LINKING[] =
    "Controls band linking between adjacent multiband bands. The idea is similar as Band coupling, "
    "but the type of coupling is very different. One of the things that can easily be done with Band "
    "Linking is to ensure that the lowest band doesn't get attenuated less than band 2, which helps "
    "to avoid 'thunder bass' during voices, and to ensure that the highest band doesn't get "
    "attenuated less than the band before that, which avoids too much of the highest highs, which "
    "can sound unnatural.\n";

const char kPARAM_Multiband3_amplification_out_band0[] =
    "Output level of this band. Use the Band Mix settings to increase or decrease the presence of "
    "frequency bands.\n";

const char kPARAM_Multiband4_DensityDrive_band0[] =
    "Adjusts both Drive and Band mix to have more compression but the same average output level.";

const char kPARAM_Multiband4_clip_instead_band0[] =
    "Clipper level. For higher frequency bands, clipping typically gives a much nicer result than "
    "Limiter, if the bands are narrow enough. The clipper output is filtered afterwards to remove "
    "distortion, which results in a very tightly controlled sound.\n"
    "\n"
    "For low frequency bands, the filtering is not very effective and Limiter should be used "
    "instead.\n";

const char kPARAM_Multiband3_rms_size_band0[] =
    "Size of the RMS detection area, when using RMS detection mode. Using an RMS detection area "
    "slightly improves the standard RMS behavior. More importantly, it protects the compressor "
    "against overreacting. If a loud sound stops, without using an RMS detection area, the "
    "compressor can keep moving down for a short while. This is particularly noticeable on loud S "
    "sounds in higher bands - even after the S stops, the level drops down further, and the audio "
    "after the S sounds dull. It takes a while for release to take over and increase the level "
    "again.\n"
    "\n"
    "When using an RMS detection window, attack stops immediately after the loud sound and release "
    "takes over directly. In some cases this can reduce unwanted drops of the highs after a loud S "
    "by more than 3 dB.\n";

const char kID_SUBLEVEL_MULTIBAND[] =
    "The deprecated Classic Multiband Compressor is only available for compatibility reasons. Do not "
    "use this for new presets. Use the new Multiband Compressor 1 instead.\n"
    "\n"
    "Volume compression (A.K.A. audio level compression) reduces the dynamic range of a sound. This "
    "means that loud sounds become softer, and soft sounds become louder.\n"
    "\n"
    "Multiband volume compression means that the audio is separated into seperate frequency bands, "
    "and each frequency band is compressed separately. This means that for example bass and hi-hats "
    "are treated separately, and a loud peak of one of the two does not affect the other. This "
    "greatly reduces pumping, and it makes different recordings sound more equal. (If one recording "
    "has a loud bass and the next has a loud hi-hat, after using the multiband compressor the "
    "loudness of the bass and the hi-hat is lowered.) See Wikipedi: Audio level compression for a "
    "lengthy description.\n"
    "\n"
    "The Multiband compressor in Quello Tone splits the audio into 10 frequency bands, ranging from "
    "extremely low bass sounds (40 Hz) upto very high highs (16 kHz). Then it compresses or limits "
    "each of those bands separately.\n"
    "\n"
    "Limiting means that audio below a certain volume is left untouched. If the volume gets above "
    "this level (A in the graph below), the output volume is lowered such that the resulting output "
    "stays at the set maximum volume A. Regardless how much the input level is increased, the output "
    "level stays the same.\n"
    "\n"
    "Compression affects all audio: Low volume sounds are amplified, high volume sounds are "
    "de-amplified. If the input volume is increased further, it has less and less effect on the "
    "audio - but a bit of the increase is always maintained.\n"
    "\n"
    "In general, when the goal is to make the volume as constant as possible, use limiting. If the "
    "goal is sound quality, maintaining the dynamics of the recording, use compression.\n"
    "\n"
    "For better compression results, read Achieving good compression.\n";

const char kPARAM_MultibandEnabled[] =
    "Enables the old Multiband compressor. If Multiband Compressor 1 is enabled, this old version is "
    "automatically disabled. This can be used to adjust the new Multiband Compressor 1 to sound "
    "similar to the Classic Multiband Compressor.\n";

const char kID_OPEN_MBEQ[] =
    "Configures the 10-bands equalizer.";

const char kPARAM_MultibandEnableEqualizer[] =
    "Enables or disables the 10-bands equalizer.";

const char kPARAM_MultibandEqualizerBeforeMultiband[] =
    "Switches between equalizing before performing multiband compression (hence boosting or reducing "
    "the compression of bands), or afterwards (behaving like a normal equalizer). This setting is "
    "only available for convenience. Disabling it gives the same result as enabling it and "
    "multiplying the Soft limit levels by the equalizer levels.\n";

const char kPARAM_MultibandEnableClipping[] =
    "Enabled or disables the multiband clipper. When the volume of a band gets higher than the value "
    "set in Soft limit, clipping can be used to cut off the sound that is too loud.\n"
    "\n"
    "Using clipping improves the sound quality because very short very loud spikes that are left "
    "over after compressing or limiting are removed. This makes the sound far less \"jumpy\", and the "
    "output volume more constant.\n";

const char kPARAM_MultibandLimiter[] =
    "Determines whether the audio is compressed or limited. Limiting means that audio below a "
    "certain volume is left untouched. If the volume gets above this level, the output volume is "
    "lowered such that the resulting output stays at the set maximum volume (Soft limit).\n"
    "\n"
    "Compression affects all audio: Low volume sounds are amplified, high volume sounds are "
    "de-amplified.\n"
    "\n"
    "In general, when the goal is to make the volume as constant as possible, use limiting. If the "
    "goal is sound quality, maintaining dynamics, use compression.\n";

const char kPARAM_Multiband_FlatResponse[] =
    "Tone comes out at roughtly the same level regardless of whether they are at the center or "
    "between frequency bands. Without this mode, if a single tone is in between two bands it will "
    "come out about twice as loud as when it's in the center of a band. This is most noticeable when "
    "playing a tone sweep, but normal music can also be affected by this. Especially bass "
    "frequencies can often not be controlled accurately without Flat frequency response mode.\n"
    "\n"
    "Flat frequency response mode enables Post filter (cleanup distortion). If that filter was not "
    "already enabled, the CPU load is increased.\n";

const char kPARAM_multiband_mb11_lock_band_1_2[] =
    "Don't allow the lowest two bands to move differently. This avoids certain bass artifacts.\n";

const char kPARAM_Multiband_Steepness[] =
    "Artifact filtering. Lower differences between bands means less artifacts, but also that the "
    "multiband compressor is less effective.\n";

const char kPARAM_MultibandPostprocess[] =
    "Enables high quality mode. This filters out compression artifacts. Doing so increases the CPU "
    "load, and it's only useful when very aggressive compression or limiting is used (high Upspeed "
    "or Downspeed levels) - otherwise there are no compression artifacts to filter.\n";

const char kPARAM_MultibandLinkAttackSpeeds[] =
    "If enabled, when one up speed slider setting is changed, they all move to the same location.";

const char kPARAM_MultibandLinkDecaySpeeds[] =
    "If enabled, when one down speed slider setting is changed, they all move to the same location.";

const char kPARAM_MultibandEqualize1[] =
    "Sets the equalizer level for a frequency band. The output volume of each band is multiplied by "
    "this value. This can be done before or after Multiband compression (see Equalize after "
    "multiband).\n";

const char kPARAM_MultibandVol1[] =
    "The target maximum output level for this frequency band. For each band, how much of the output "
    "volume range may be used before the amplification must be turned down.\n"
    "\n"
    "This is the value A in the graph above.\n";

const char kPARAM_MultibandAtt1[] =
    "Determines how fast the volume goes up when the output volume is below the Soft limit. For each "
    "band, when the output volume is lowered due to too loud sounds, this slider determines how fast "
    "the output volume can be increased again. A higher value means that the amplification can "
    "increase faster. Too high values can cause a cracking sound.\n";

const char kPARAM_MultibandDec1[] =
    "Determines how fast the volume for this frequency band is lowered when the output level gets "
    "above Soft limit. For each band, when a sound that is louder than the set maximum occurs, this "
    "value determines how fast the output volume is lowered. Too high values make the sound very "
    "flat, too low values may cause the amplification to be lowered too slowly, causing (probably "
    "unwanted) loud sounds when an instrument starts playing suddenly.\n"
    "\n"
    "When this value is 1, the output volume never gets above the level set by Soft limit. Lower "
    "values mean that sudden peaks can cause the volume to be shortly higher. Clipping can be used "
    "to remove such peaks (see Clip bands and Clip).\n";

const char kPARAM_MultibandClip1[] =
    "Sets the clipping level for a frequency band. When the volume of a band gets higher than the "
    "value set in Soft limit, clipping can be used to cut off the sound that is too loud. The value "
    "of each clipping slider determines at which volume clipping starts, for example when the "
    "clipping slider is set to 1.50, clipping starts when the volume gets above 1.50 times the Soft "
    "limit value.\n"
    "\n"
    "Using clipping improves the sound quality because very short very loud spikes that are left "
    "over after compressing or limiting are removed. This makes the sound far less \"jumpy\", and the "
    "output volume more constant. Clipping too much (at too low levels) however makes the sound dull "
    "and lifeless.\n";

const char kID_SUBLEVEL_MULTIBAND5[] =
    "Second Multiband compressor. The 2nd Multiband compressor can be used in many ways, for example "
    "to fine-tune the output of the first, or to add some density.\n"
    "\n"
    "Because the first Multiband Compressor 1 can be used in both Analog and Digital mode and this "
    "one only supports Analog mode, to keep the descriptions clear, for the first Multiband "
    "Compressor 1 the Digital mode parameters are described, and for this one the Analog parameters "
    "are explained.\n";

const char kPARAM_multiband5_combine_with_previous_filter[] =
    "Uses the same band frequencies as Multiband Compressor 1. This was intended as a performance "
    "improvement, but isn't really useful so far.\n";

const char kID_OPEN_MULTIBAND5_WIDEBAND_GATE[] =
    "Gate that effects all bands. Similar to Release Gate, but based on the total input, and it "
    "affects all bands simultaneously.\n";

const char kPARAM_Multiband5_attackResistance_AutoFix_band0[] =
    "Automatically determines the optimal value for Attack Shape.";

const char kPARAM_Multiband5_attackResistance_band0[] =
    "Determines the attack behavior. Attack and Release Shape must be balanced to get good results. "
    "Normally, they are filled in automatically, but you can still change them to get a different "
    "behavior.\n"
    "\n"
    "Standard behavior (input and output):\n"
    "\n"
    "Too low Attack Shape will cause the attack to start later and go down too deep:\n"
    "\n"
    "Too high Attack Shape will cause the attack to jump down instantly, but using a more "
    "asymptotical behavior - if you increase the Attack speed time to compensate, it will take very "
    "long before the target level is reached:\n"
    "\n"
    "See also Release Shape.\n";

const char kPARAM_Multiband5_attackSpeedLetThrough_band0[] =
    "Allows exceeding Max attack speed if the input is very loud. This is the automatic door "
    "behavior again: If you push very hard against a hydraulically controlled door, the oil in the "
    "hydraulic system starts to heat up, and as a consequence, the oil becomes thinner and the door "
    "will start moving faster. This setting controls how much faster the door can move if the "
    "pressure is high for a while (see also Exceed Attack Rise).\n";

const char kPARAM_Multiband5_attack_oil_temperature_rise_speed_band0[] =
    "Determines how fast Exceed Max Attack Speed responds to a very loud input level. In the "
    "hydraulic door example, this determines how fast the oil heats up.\n";

const char kPARAM_Multiband5_releaseResistance_AutoFix_band0[] =
    "Automatically determines the optimal value for Release Shape.";

const char kPARAM_Multiband5_releaseResistance_band0[] =
    "Determines the release behavior. Attack and Release Shape must be balanced to get good results. "
    "Normally, they are filled in automatically, but you can still change them to get a different "
    "behavior.\n"
    "\n"
    "Standard behavior (input and output):\n"
    "\n"
    "Too low Release Shape will cause the release to start later and come back up too slowly at "
    "first:\n"
    "\n"
    "Too high Release Shape will cause the release to jump up instantly, but using a more "
    "asymptotical behavior - if you increase the Release speed time to compensate, it will take very "
    "long before the target level is reached:\n"
    "\n"
    "See also Attack Shape.\n";

const char kPARAM_Multiband5_releaseSpeedLetThrough_band0[] =
    "Allows exceeding Max release speed if the input level drops a lot. Hydraulic door behavior: If "
    "you release the door it will close at a certain speed. In this case, if you were to put "
    "pressure on it to close faster, the oil in the hydraulic system warms up and becomes more "
    "fluid, which makes the door close a bit faster. This control determines how much faster the "
    "door can move if the pressure if high for a while (see also Exceed Release Rise).\n";

const char kPARAM_Multiband5_release_oil_temperature_rise_speed_band0[] =
    "Determines how fast Exceed Max Release Speed responds to a very low input level. In the "
    "hydraulic door example, this determines how fast the oil heats up.\n";

const char kID_SUBLEVEL_MULTIBAND5_GATE[] =
    "Gating settings for release. If the current output is much softer than the target level, this "
    "stops release from acting. This helps for example to avoid releasing when there's only noise "
    "present, which would boost the noise. Also, for example during speech, if there's a moment of "
    "silence, this stops the compressor from releasing completely, which would cause the attack to "
    "get a very big spike that it needs to handle.\n";

const char kID_SUBLEVEL_HIYF[] =
    "High frequency reconstruction. Duzezazo Zorur reconstructs missing high frequencies in "
    "recordings. For example, if a file has been recorded at 22 kHz instead of 44, there's no audio "
    "above 11 kHz, and Duzezazo Zorur can generate a reasonable approximation of what should have "
    "been there.\n"
    "\n"
    "Beside this, it can also be useful for old music, which doesn't have much highs to begin with.\n";

const char kPARAM_hiyf_on[] =
    "Enables Duzezazo Zorur.";

const char kPARAM_hiyf_highpass_detection_delossifier[] =
    "Follows the detected lowpass level from the Delossifier. The Delossifier is not very good at "
    "reconstructing high frequencies, use this setting to make Duzezazo Zorur take over above the "
    "detected lowpass frequency.\n"
    "\n"
    "If the Delossifier detects no MPEG audio, enabling this setting will automatically disable "
    "Duzezazo Zorur.\n";

const char kPARAM_hiyf_before_mb[] =
    "Sets the place of Duzezazo Zorur in the processing chain.";

const char kPARAM_hiyf_volume[] =
    "The effect strength of Duzezazo Zorur. Duzezazo Zorur estimates how much highs should have been "
    "present. Lowering this slider reduces the effect that it has on the audio.\n";

const char kPARAM_hiyf_shape_width[] =
    "The detection band width. Setting this very low gives \"sqeaky\" highs and increases the CPU "
    "load. Setting it very high makes the reconstructed highs more noisy.\n";

const char kPARAM_hiyf_shape_distance[] =
    "Detection band overlap. Setting this lower makes the reconstruction a bit better, at the cost "
    "of increasing the CPU load.\n";

const char kPARAM_hiyf_start_at_freq_2[] =
    "Don't reconstruct any highs below this frequency.";

const char kPARAM_hiyf_start_at_freq_1[] =
    "Do maximum reconstruction above this frequency.";

const char kPARAM_hiyf_peak_distance_maximum[] =
    "Detection of harmonics of an instrument can only take place if they are less than this far "
    "apart from each other.";

const char kPARAM_hiyf_shape_collect_immediately[] =
    "Perform heavy calculations at once on startup or settings changes. Turning this on will briefly "
    "block the processing until the calculations have been performed.\n"
    "\n"
    "Turning this off will do the calculations during normal processing, which means that after "
    "startup or after changing a setting, the filter takes a few seconds to become active.\n";

const char kPARAM_hiyf_x4[] =
    "Oversample the audio to avoid aliasing effects. This sounds slightly better, but increases the "
    "CPU load a lot.\n";

const char kPARAM_hiyf_on_beta008_one_band[] =
    "Very light-weight, but noise version of the algorithm.";

const char kID_HIYF_MAIN_INSPECTRUM[] =
    "Shows the input spectrum before Duzezazo Zorur.";

const char kID_HIYF_MAIN_OUTSPECTRUM[] =
    "Shows the output spectrum after Duzezazo Zorur.";

const char kPARAM_hiyf_NoiseLevel[] =
    "Filters out very soft noisy sounds that Duzezazo Zorur generates. This can be useful for "
    "example for speech, where you want the high part of S sounds to be reconstructed, but you might "
    "not want to get noisy harmonics on everything.\n";

const char kID_SUBLEVEL_BANDPASS[] =
    "Configures filters to remove very low (bass) or very high frequencies.";

const char kPARAM_LowpassFilterEnabled[] =
    "Turns bandpass filtering on or off.";

const char kID_OPEN_OUTPUT_HI[] =
    "Highpass (removes bass) settings.";

const char kPARAM_HighpassFilterFrequency[] =
    "Remove very deep bass sounds. Controls the highpass frequency. Tones below this frequency are "
    "removed.\n"
    "\n"
    "The behavior of the highpass filter is affected by the setting of Phase linear highpass filter.\n";

const char kPARAM_HighpassFilterPhaseLinearMode[] =
    "Determines whether highpass filtering is done phase linear (with artifacts), or non-phase "
    "linear (without artifacts). Phase linear means that the shape of the bass is not changed "
    "(except that low frequencies are removed). This causes some artifacts (chopper like sounds), "
    "especially at lower latency or quality settings.\n"
    "\n"
    "Non-phase linear means that the shape of the bass is allowed to change. It will still sound the "
    "same, but the locations of peaks in the signal will move.\n"
    "\n"
    "Possible settings: \n"
    "  * Automatic selection\n"
    "  * Phase linear at latencies 2048 and 4096 samples, non-phase linear at latencies 512 and 1024 "
    "samples.\n"
    "  * Always phase linear\n"
    "  * Never phase linear An additional advantage of non-phase linear filtering is that it moves "
    "different bass frequencies around in time. This is not or hardly noticeable, but it does offer "
    "an advantage to the Advanced Clipper filter for short bass spikes: Because the bass is spread "
    "over time, Loudness can boost it further, resulting in louder bass levels without affecting the "
    "rest of the sound.\n";

const char kPARAM_HighpassFilter_non_phase_linear_order[] =
    "The order of the highpass filter. A higher value means steeper filtering. This can in some "
    "cases lead to unnatural sounding bass.\n";

const char kPARAM_highpass_force_post_filter[] =
    "Extra filter later in the chain to remove any newly added DC offset.";

const char kPARAM_highpass_force_post_filter_avoid_artifacts[] =
    "Filters the post filter output to remove some artifacts caused by filtering.";

const char kPARAM_LowpassFilterFrequency[] =
    "Remove high frequencies. Controls the lowpass frequency. Tones above this frequency are "
    "removed.\n"
    "\n"
    "This filter is very steep. The volume starts to drop a few hundred Hz below the configured "
    "frequency, and no frequencies above the set frequency should be coming through. The lowpass "
    "filter is always phase linear.\n"
    "\n"
    "Some special values are: \n"
    "  * 15000\n"
    "This is the lowpass frequency that should officially be used for FM stations. Since the filter "
    "is very steep, slightly higher frequencies should also work, and result in a better output "
    "quality.\n"
    "  * 4500 Hz The lowpass frequency for AM stations in Europe.\n";

const char kPARAM_LowpassBeforeProcessing[] =
    "Filters out some high frequencies to protect processing against audio problems. Some tracks "
    "from around 2010-2013 have a high pitched tone in them, which causes compressors (not just in "
    "Quello Tone but in nearly all audio processors) to go haywire. If this setting is enabled, such "
    "frequencies are filtered out before processing starts, which solves the problem.\n";

const char kID_SUBLEVEL_SINGLEBAND2[] =
    "Reduces the dynamic range of the audio and limits it. Volume compression (A.K.A. audio level "
    "compression) reduces the dynamic range of a sound. This means that loud sounds become softer, "
    "and soft sounds become louder.\n"
    "\n"
    "Limiting limits the maximum audio level below a certain threshold.\n"
    "\n"
    "For a lengthy discussion about compression, see Wikipedia: Audio level compression.\n"
    "\n"
    "The compressors and limiters in Quello Tone are protected against causing distortion. So very "
    "aggressive settings and large amounts of limiting can safely be used.\n";

const char kPARAM_Singleband2_DensityDrive[] =
    "Use more compression. Changes the input and output levels of the compressor such that the total "
    "output level is not affected but compressor starts to work at much lower input levels.\n";

const char kPARAM_Singleband2_threshold[] =
    "The input level above which the compressor becomes active.";

const char kPARAM_Singleband3_threshold_stop[] =
    "The compressor won't reduce the level further than this.";

const char kID_OPEN_SINGLE_LIMIT3[] =
    "Wideband compressor limiter settings.";

const char kPARAM_Singleband3_limit_speed_right[] =
    "How much slower the limiter releases than it attacks.";

const char kPARAM_Singleband3_limit_before_compress[] =
    "Perform limiting before compressing. This way very loud sounds won't affect the compressor as "
    "much.\n";

const char kPARAM_Singleband3_legacy_limiter[] =
    "Needed for old presets. Don't turn this on.\n";

const char kPARAM_Singleband2_continuous_release[] =
    "Increases release speed if the level is reduced more. This makes the release behavior "
    "non-linear. \n";

const char kID_SUBLEVEL_SINGLEBAND[] =
    "The deprecated Classic Singleband Compressor is only available for compatibility reasons.";

const char kID_SUBLEVEL_BASSEFFECTS[] =
    "Bass enhancement effects. Immersive Bass adds \"warm\", \"car radio\" bass.\n"
    "\n"
    "True Bass adds deep subharmonics that are often missing on older recordings, that were "
    "optimized for vinyl releases.\n"
    "\n"
    "The Bass Clipper controls the amount of bass that goes into the final clipper, and replaces "
    "peaks by some harmonics, that can give the impression of more bass on small speakers.\n";

const char kID_SUBLEVEL_BASSKELVUND[] =
    "Generates \"warm\", \"car radio\" bass. If enough deep bass is present, then when listening on good "
    "quality speakers everything may sound great. But as soon as you start listening on smaller "
    "sized speakers, some songs may still have bass, and others may appear to have almost none at "
    "all.\n"
    "\n"
    "The reason is that deep bass cannot be properly reproduced on such speakers. If there happens "
    "to be enough mid-bass, it will still sound ok, but if there is very little or no mid-bass, "
    "there may appear to be no bass at all.\n"
    "\n"
    "Immersive Bass generates this mid-bass from the lower bass frequencies.\n"
    "\n"
    "Warning: Simply turning Immersive Bass on may cause bad effects on presets, because the added "
    "Immersive Bass may share the multiband compressor/limiter bands with the deep bass. So turning "
    "Immersive Bass on can lead to a reduction in deep bass. So, presets need to be tailored to "
    "handle the extra mid-bass pressure.\n";

const char kPARAM_BassKelvund_Enabled[] =
    "Enables Immersive Bass.";

const char kPARAM_BASSKELVUND_multiply_effect[] =
    "Controls how much Immersive Bass is added. Adding too much may sound bad, and may reduce the "
    "amount of deep bass.\n";

const char kPARAM_BASSKELVUND_even_min_amp[] =
    "Amount of Immersive Bass that may be added, relative to the amount of deep bass present. See "
    "also Maximum amplification, the maximum of these two is used.\n";

const char kPARAM_BASSKELVUND_even_max_amp[] =
    "The maximum amount of Immersive Bass that may be added, relative to what is already there. "
    "Adding a lot of Immersive Bass to very clean deep bass sounds without any other sounds present "
    "to mask the effect can sound weird and somewhat distorted. This setting limits how much may be "
    "added, compared to the audio already present around the same frequency.\n"
    "\n"
    "See also Minimum amplification, the maximum of these two is used.\n";

const char kPARAM_BASSKELVUND_lowpass_freq[] =
    "Lowpass frequency for the input signal. The Immersive Bass is generated based on the lowpassed "
    "input signal.\n";

const char kPARAM_BASSKELVUND_lowpass_slope[] =
    "The slope of the lowpass filter for the input signal. The Immersive Bass is generated based on "
    "the lowpassed input signal.\n";

const char kPARAM_BASSKELVUND_output_highpass_freq[] =
    "Highpass frequency for the output signal. Immersive Bass may generate low frequency rumble, "
    "which is filtered out below this frequency.\n";

const char kPARAM_BASSKELVUND_output_highpass_slope[] =
    "Slope of the highpass filter for the output signal.";

const char kPARAM_BASSKELVUND_output_lowpass_freq[] =
    "Lowpass frequency for the output signal. The generated Immersive Bass signal is removed above "
    "this frequency.\n";

const char kPARAM_BASSKELVUND_output_lowpass_slope[] =
    "Slope of the lowpass filter for the output signal.";

const char kID_SUBLEVEL_BIYF[] =
    "Lost harmonics generator. True Bass attempts to generate harmonics that either weren't recorded "
    "properly (due to for example a highpass filter, a bad microphone) or appear to be missing.\n"
    "\n"
    "It can generate bass at a specific frequency, which matches the rest of the signal. True Bass "
    "was designed to only generate bass that sounds like it should always have been there.\n"
    "\n"
    "Some examples: Input: Square wave, 50 Hz, with the base frequency (50 Hz) filtered out - only "
    "150, 250, 350, 450 Hz etc. remain. True Bass will recreate a 50 Hz tone in this situation:\n"
    "\n"
    "Input: \n"
    "\n"
    "Output: \n"
    "\n"
    "However, if instead of a square wave, we feed it a sine wave at 150 Hz, it will [b]not[/b] "
    "generate a subharmonic:\n"
    "\n"
    "Input: \n"
    "\n"
    "Output: \n";

const char kPARAM_biyf_on[] =
    "Enables True Bass.";

const char kID_BIYF_PLACE[] =
    "Sets the place of True Bass in the processing chain.";

const char kPARAM_biyf_before_mb[] =
    "Sets the place in the processing chain where True Bass is performed. For consistency, it's best "
    "to place it before the Multiband Compressor 1, or if you use 2 Multiband compressors, at least "
    "before Multiband Compressor 2.\n"
    "\n"
    "The effect on the audio is bigger if you place it after the multiband compressors, but you risk "
    "getting too loud bass in some cases, and the clipper can easily be overdriven if that happens.\n";

const char kPARAM_biyf_relative_non_phase_linear_hpf_frequency[] =
    "Highpass frequency for True Bass. True Bass can generate extremely low frequency sounds, that "
    "aren't audible and only cause problems in the rest of the processing. They are filtered out, "
    "below this frequency (which is relative to the Peak frequency).\n";

const char kPARAM_biyf1_on[] =
    "Enables the first True Bass filter.";

const char kPARAM_biyf1_volume[] =
    "The amount of effect that True Bass has. Using level 100% matches the 'natural' effect of the "
    "filter. Using more can give unnatural effects.\n";

const char kPARAM_biyf1_lowpass_freq[] =
    "The frequency around which this True Bass filter works. The filter drops off pretty steeply to "
    "higher frequencies, but also to lower ones.\n";

const char kPARAM_biyf1_lpf_pre_filter[] =
    "Input frequencies to look at to generate harmonics. If this frequency is set very high, "
    "asymmetrical sounds such as voices can cause rumbling effects. If it is set too low, if only "
    "one harmonic is seen the filter will not do anything (see the images of a square wave and sine "
    "wave above), a too steep filter will make the filter \"think\" that a square wave which' ground "
    "frequency is gone is actually a sine wave.\n";

const char kPARAM_biyf1_drop_per_oct[] =
    "Steepness of the lowpass filters, in dB per octave.";

const char kPARAM_biyf1_drop_steepness[] =
    "Rolloff steepness of the effect of the filter below Peak frequency.";

const char kPARAM_biyf1_prering_clip_level[] =
    "Amount of pre-ringing allowed. Since the subharmonic frequency is lower, it can sometimes start "
    "before the original bass sound started. This sounds very strange. This setting determines how "
    "much pre-ringing is allowed. Setting it too low will also remove reconstructed bass harmonics "
    "if they are a lot louder than the original.\n";

const char kPARAM_biyf1_voice_start_freq[] =
    "Assume that voices start above this frequency. Voices (and other asymmetrical sounds) can cause "
    "rumbling bass in the output. If there's very little content below this frequency, the effect of "
    "True Bass is reduced. This avoids having weird bass harmonics during news broadcasts, for "
    "example.\n";

const char kPARAM_biyf1_lows_vs_voice_multiplier[] =
    "Amount of voice rumble that is allowed through.";

const char kID_BIYF2_MAIN[] =
    "Second True Bass filter. This can be used to boost bass at multiple frequencies.\n";

const char kPARAM_biyf2_on[] =
    "Enables the second True Bass filter.";

const char kID_SUBLEVEL_BASSBOOST[] =
    "The bass boost filter deforms the bass sounds to make them sound louder, without causing very "
    "big volume spikes as a normal equalizer would do. If you have enough bass on newer music but "
    "not on older music, you should look at Power Bass instead.\n";

const char kPARAM_BassBoost_Enabled[] =
    "Enables Bass Boost.";

const char kID_OPEN_BB_STRENGTH[] =
    "Controls the amount of bass boost.";

const char kPARAM_BassBoost_Strength2[] =
    "Determines the amount of bass boost that takes place. 0% is no change, 100% is maximum boost.\n";

const char kPARAM_BassBoost_Freq1[] =
    "Determines the frequency upto which the maximum amount of bass boost takes place. Set this "
    "slider higher to have more bass boost - but the bass will sound distorted if it is set too "
    "high.\n";

const char kPARAM_BassBoost_Freq2[] =
    "Determines the frequency above which no bass boost occurs anymore. Frequencies above this "
    "frequency are completely ignored in the bass boost filter.\n"
    "\n"
    "Set this slider higher to have more bass boost - but the bass will sound distorted if it is set "
    "too high.\n";

const char kPARAM_BassBoost_HarmonicsFreq1[] =
    "Bass boost artifacts below this frequency are not cleaned up at all. Set this slider higher to "
    "have more bass boost - but the bass will sound distorted if it is set too high.\n";

const char kPARAM_BassBoost_HarmonicsFreq2[] =
    "Bass boost artifacts above this frequency are completely removed. Set this slider higher to "
    "have more bass boost - but the bass will sound distorted if it is set too high.\n";

const char kPARAM_BassBoost_ClipLevelIsRelative[] =
    "Scales Maximum bass peak level according to the predicted bass level coming out of the AGC and "
    "Multiband filters. If this is disabled, the maximum bass peak level does not change if any "
    "other settings are changed. If it is enabled, the filter will make a prediction of the maximum "
    "bass level coming out of the AGC and Multiband filters, and assume that 100% is this maximum "
    "level (short bass spikes in Multiband are ignored in this calculation).\n";

const char kPARAM_BassBoost_ClipLevel[] =
    "Determines the maximum bass output level.";

const char kPARAM_BassBoost_PreserveLouderPeaks[] =
    "Stops the bass level from being reduced if the input bass level is louder than the configured "
    "Maximum bass peak level. If the bass that comes in is louder than the level set in Maximum bass "
    "peak level, the louder peaks are preserved if this is enabled.\n";

const char kID_SUBLEVEL_BASSCLIPPER[] =
    "Clips the bass before the final clipper. The purpose is threefold: Protect the final clipper "
    "against excessive bass, control the bass tightly so it's constant in level, and generate a "
    "small amount of harmonics to make the bass more audible on small speakers.\n";

const char kPARAM_BassClipper_Enabled[] =
    "Enables the Bass Clipper.";

const char kPARAM_BASSCLIPPER_lowpass_freq[] =
    "The Bass Clipper works on input audio below this frequency.";

const char kPARAM_BASSCLIPPER_lowpass_slope[] =
    "The steepness of the Input lowpass frequency.";

const char kPARAM_BASSCLIPPER_output_lowpass_freq[] =
    "The output of the bass clipper is removed above this frequency. Note that if no clipping "
    "occurs, the result of both filters (input and output lowpass) is nothing.\n";

const char kPARAM_BASSCLIPPER_output_lowpass_slope[] =
    "The steepness of the output lowpass filter.";

const char kPARAM_BASSCLIPPER_clipper_mode[] =
    "The bass clipping flavor. Bass clipping can be done in hard, soft or ultrasoft mode. The mode "
    "determines the amount and type of harmonics that are generated.\n"
    "\n"
    "See also Overshoot softness.\n";

const char kPARAM_BASSCLIPPER_extra_soft_mode[] =
    "The amount of overshoots that loud bass may create. More overshoots make the bass louder (at "
    "the same Threshold level), and reduces the amount of harmonics that are generated.\n"
    "\n"
    "See also Shape.\n";

const char kPARAM_BASSCLIPPER_reduce_valleys[] =
    "Makes the bass shape flatter. Filtering after bass clipping tends to cause a \"valley\" in the "
    "waveform. This reduces the strength of the bass, and increases harmonics. This setting attempts "
    "to remove such valleys.\n";

const char kPARAM_BASSCLIPPER_drive[] =
    "Boosts the audio level before the bass clipper. This slider can be handy to quickly add some "
    "more bass, but it should actually never be needed...\n";

const char kPARAM_BASSCLIPPER_threshold[] =
    "The threshold for the bass clipper. If a bass sound waveform peaks above this level, it is "
    "clipped (see also Overshoot softness).\n";

const char kID_SUBLEVEL_LIMITINGCLIPPING[] =
    "The final clippers and limiters. Quello Tone has 2 clippers built in: \n"
    "  * Simple Clipper\n"
    "This clipper is indeed very simple. It does not handle distortion too well, so you should only "
    "use it to remove some occasional spikes.\n"
    "  * Advanced Clipper\n"
    "The Advanced Clipper uses a lot of techniques to minimize or even completely remove digital "
    "clipping and intermodulation distortion. It can produce an extremely loud, yet still dynamic "
    "and distortion-free sound. These clippers may still leave some very small spikes through. To "
    "remove those, Hard Limit output can be used.\n";

const char kID_OPEN_GENCOM_HARDLIMIT[] =
    "Removes small peaks above 0 dB in the audio.";

const char kPARAM_HardLimit[] =
    "Removes any small remaining peaks after the rest of the processing. This is the final step of "
    "the processing chain. If there are any peaks left above 0 dB, this removes them by quickly "
    "lowering the volume around the peak. This filter was built to avoid creating harmonics, not to "
    "sound good - so it should not be used to remove big spikes.\n"
    "\n"
    "If the Post Amp slider is set close to 1.00x (0 dB), HARD LIMIT should always be enabled to "
    "protect against clipping. For FM output it should also always be enabled, to protect against "
    "overshoots.\n";

const char kPARAM_HardLimit_Faster[] =
    "Determines how fast Hard Limit responds to overshoots.";

const char kID_OPEN_GENCOM_LOSSY[] =
    "Protects the output against overshoots when using lossy compression (MP3 etc.) on it. If you "
    "compress the tightly clipped output of Quello Tone with a lossy codec such as MP3, AAC, Ogg, "
    "you will notice that you get spikes again. This is caused by the fact that almost any change in "
    "the tightly clipped signal will cause it to be less tightly clipped. To avoid getting "
    "distortion, you need to lower the output level.\n"
    "\n"
    "But because differences in the signal occur much more in higher frequency ranges, it helps to "
    "boost the highs a bit before clipping, and lowering them again afterwards.\n"
    "\n"
    "This graph shows the effect of different settings on a 128 kbit/s MP3 file.\n"
    "\n"
    "Lossy Compression affects Advanced Clipper and Hard Limit output.\n";

const char kPARAM_SpikeProtection_preemphasize_on[] =
    "Turns pre-emphasized limiting and clipping on.";

const char kPARAM_SpikeProtection_preemphasize_emphasis[] =
    "Pre-emphasis. The amount of pre-emphasis to use before, and de-emphasis after, clipping.\n";

const char kID_OPEN_GENCOM_LOSSY_FM[] =
    "Protects an FM signal thats sent to the transmitter over a lossy link. See Prepare for lossy "
    "compression (MP3/AAC/OGG/...). The same effect can also be used for lossy FM links. The total "
    "amount of pre-emphasis is really big, so this really should only be used if loudness isn't very "
    "important (for example in countries with loudness limitations, such as BS412).\n";

const char kID_SUBLEVEL_FINALLIMITER[] =
    "DEPRECATED! Clips the audio below 0 dB with little protection against distortion. This filter "
    "is good at removing short spikes, but causes distortion if it needs to clip too much.\n"
    "\n"
    "If the Advanced Clipper is enabled, this filter is in bypass mode, except that it amplifies the "
    "audio with the value set in the slider.\n";

const char kPARAM_FinalLimiterEnabled[] =
    "Turns the Simple Clipper on.";

const char kPARAM_FinalLimiterPreAmp[] =
    "Amplifies the input level by this amount.";

const char kPARAM_FinalLimiterPreLimit[] =
    "Distortion protection. Quickly lowers the volume if the input level exceeds this level. Use "
    "with care, may cause distortion by itself if the cause of the high input level is loud bass.\n";

const char kPARAM_FinalLimiterPreLimitVolume[] =
    "The level at which the Pre Limiter starts to work.";

const char kID_SUBLEVEL_LOUDNESS[] =
    "Clips the output, while removing distortion caused by clipping. Boosts the output level without "
    "increasing peak level. The Advanced Clipper can make the sound up to 12 dB louder, without "
    "causing higher peaks (hence clipping) in the output.\n"
    "\n"
    "The clipper in Quello Tone detects and actively removes (almost) any distortion that is audible "
    "by humans - but nothing else! This results in a clean, open, dynamic and very bright sound.\n"
    "\n"
    "This filter is intended for FM, AM or internet radio stations that want to sound loud. It can "
    "also be used to create a 'denser' sound.\n"
    "\n"
    "Loudness leaves some small spikes in the signal. Therefore, if you use this filter, and the "
    "Post amplifier slider is set at (or just below) 0 dB, make sure that Hard Limit output is "
    "enabled to avoid distortion caused by clipping. If you use Quello Tone to prepare an FM signal, "
    "always turn Hard Limit output on when using the Advanced Clipper, regardless of the Post Amp "
    "slider setting.\n";

const char kPARAM_LoudnessOn[] =
    "Enables the Advanced Clipper. When the Advanced Clipper is enabled, the Simple Clipper is "
    "automatically disabled, but the advanced clipper level is still adjusted for the simple "
    "clipper's Loudness.\n";

const char kPARAM_Loudness[] =
    "Sets the amplification before going into the clipper. Clipping always occurs at 0 dB, this "
    "slider adjusts the input level to match.\n";

const char kPARAM_Loudness_Normal[] =
    "Allows setting the clipping level for streaming separately. Typically, audio for FM needs to be "
    "clipped much harder than streams. This setting determines how much lower (or higher) the "
    "clipper drive for non-FM output is.\n";

const char kID_OPEN_GENCOM_OVERSAMPLE[] =
    "Forces the clipper to use in 4 times oversampled mode. This removes any spikes over 0 dB that "
    "are created in the sound card during playback. These spikes can cause distortion based on the "
    "sound card design, but they don't have to.\n"
    "\n"
    "This means that the clipping is stronger, hence may cause slightly more artifacts for high "
    "frequencies. For FM processing, this is automatically enabled regardless of the setting.\n";

const char kPARAM_MAIN_loudness_oversampling_on[] =
    "Turns oversampled limiting and clipping on.";

const char kID_OPEN_COMPOSITE2[] =
    "Composite clipping greatly improves the quality of loud FM transmissions. The composite clipper "
    "can create upto 160% left and right channel modulation while keeping the total modulation at "
    "100%. It also allows the usage of Single Sideband stereo coding and several reception "
    "improvements.\n"
    "\n"
    "If the audio is clipped normally, and stereo encoding and RDS encoding are added afterwards, "
    "the output that is generated will only rarely peak to the maximum modulation. Multiple dB's of "
    "signal headroom are wasted by clipping the audio without looking at the stereo pilot, RDS "
    "signal and how the L+R and L-R modulated at 38 kHz contribute to the peak level.\n"
    "\n"
    "To give a simple example: If there's a high frequency peak in the audio, and both the stereo "
    "pilot and RDS signals are peaking in the opposite direction, then the peak in the audio could "
    "be clipped at a much higher level. It is possible to 'hide' audio peaks inside the holes "
    "created by the pilot and RDS signals. The effect of the 38 kHz modulation of the L-R signal is "
    "even bigger but also much harder to explain.\n"
    "\n"
    "When using normal audio clipping and then adding the stereo and RDS signals, the left and right "
    "channel audio level after demodulation on an FM receiver will always be a bit below 100%. FM "
    "composite limiter overdrive can get it closer to 100%, but it will never exceed 100%. When "
    "using composite clipping, values over 160% can be reached. The audio level coming out of the "
    "receiver still won't exceed 100% though, because only high frequencies can reach levels above "
    "100%, and they are reduced with de-emphasis in the receiver.\n"
    "\n"
    "The composite clipper can not be used if you are using an external stereo coder, and works "
    "slightly less good with an external RDS encoder.\n"
    "\n"
    "For a description of all the settings, see Composite Clipping.\n";

const char kID_OPEN_ALLOWQUADRATURE2[] =
    "Settings that work around traditional FM limitations, for a louder and cleaner signal.";

const char kID_OPEN_MULTIPATH_STEREO2[] =
    "Protection against FM multipath reception problems, and mono compatibility.";

const char kPARAM_MultipathStereo_on[] =
    "Removes extreme phase differences to reduce multipath and improve mono compatibility. If the "
    "left and right channel are in anti-phase (for certain instruments), the L-R signal is very "
    "strong, which makes the RF bandwidth on FM wider, which in turn increases the chance of getting "
    "multipath reception issues.\n"
    "\n"
    "Beside that, if reception goes to mono - and in fact also if someone is listening to a stream "
    "on a mono device such as a phone - the instruments that are in anti-phase would disappear "
    "completely, or get reduced in level.\n"
    "\n"
    "This filter makes it possible to determine the maximum phase difference between the left and "
    "right channel.\n"
    "\n"
    "Setting it very low will reduce the experienced stereo image.\n";

const char kPARAM_MultipathStereo_Filter1[] =
    "Disables the filter below this frequency. This should normally just be kept at 0.\n";

const char kPARAM_MultipathStereo_Filter2[] =
    "The filter is maximally effective above this frequency. This should normally just be kept at 0.\n";

const char kPARAM_MultipathStereo_MaxAngle[] =
    "The maximum phase difference that's allowed.";

const char kPARAM_MultipathStereo_StereoCenterBass[] =
    "Makes the bass mono. Bass frequencies typically have a very small effect on experienced stereo "
    "(unless you're using headphones), but a big effect on FM reception. So, it's usually a good "
    "idea to broadcast the bass in mono.\n";

const char kPARAM_MultipathStereo_StereoCenterBass_Freq[] =
    "Bass below this frequency is made mono.";

const char kID_OPEN_GENCOM_BASSCLIPPER[] =
    "Limiter settings for streaming output, which can be used instead of clipping.";

const char kPARAM_clipper_run_as_limiter[] =
    "Use a limiter instead of the clipper for streaming output.";

const char kPARAM_clipper_limit_instead_attack_time_ms[] =
    "Slowest possible limiter attack time (backwards in time) if a lot of bass is present.";

const char kPARAM_clipper_limit_instead_release_time_ms[] =
    "Slowest possible limiter release time if a lot of bass is present.";

const char kPARAM_clipper_limit_instead_bass_size_hz[] =
    "Bass detection frequency. Audio is seen as bass if it's below this frequency.\n";

const char kPARAM_clipper_limit_instead_smooth_to_right_time[] =
    "The speed at which the bass detection value fades out if no bass is seen anymore. This should "
    "be slow enough to cover the area between two bass sine wave cycles.\n";

const char kPARAM_clipper_limit_instead_bass_sensitivity[] =
    "Sensitivity to bass. So, how strongly does detected bass affect Relative attack/release times "
    "for no bass.";

const char kPARAM_clipper_limit_instead_maximum_relative_time[] =
    "Limiter attack/release speedup if no bass is detected. The idea here is that when there's no "
    "bass, the limiter can move very fast without causing intermodulation distortion. If there is a "
    "lot of bass, the limiter needs to move slower.\n"
    "\n"
    "Slower movements lead to lower output levels, so if the difference is too big and the limiter "
    "is working very hard, bass tends to cause volume drops.\n";

const char kID_OPEN_CLIPBASS[] =
    "Deforms the bass to achieve louder levels and sound better on some speakers. Deforms low bass "
    "sounds if they are being clipped by making the tops 'flatter', to make them sound louder at the "
    "same peak level. This adds harmonics, so if too much is used it can sound bad, especially with "
    "electronic music which contains very clean bass sounds. Another effect is that bass is more "
    "audible on speakers that are bad at reproducing bass.\n";

const char kPARAM_clipper_bassshape_strength[] =
    "Controls how much deep bass sounds are made louder.";

const char kPARAM_clipper_bassshape_maxharmfreq[] =
    "Controls upto which frequency the bass may be deformed to sound louder. Bass sounds upto this "
    "frequency can be deformed to make them sound louder without getting higher peak levels. Setting "
    "this value higher gives more bass, at the cost of the sound quality of the bass. Values upto "
    "about 160 Hz should be fine.\n";

const char kPARAM_LoudnessRemoveDC[] =
    "Don't allow Loudness to add a DC offset. In some cases, clipping only occurs in one direction "
    "(for example because there are spikes in one direction, but not in the opposite). Normally, "
    "Loudness will move the DC offset level to reduce the needed amount of clipping. This may "
    "however cause a DC offset in the output for a longer period of time, which is not always "
    "accurately reproduced by a sound card. So if you are feeding an FM transmitter with your sound "
    "card, and it's not phase linear, it's usually a good idea to enable this setting to avoid "
    "getting too big spikes in your FM modulation.\n";

const char kID_OPEN_CLIPBASSBOOST[] =
    "Was needed in the past to protect against intermodulation distortion. Also boosts deep bass.";

const char kID_SUBLEVEL_LOUDNESS_HIGHS[] =
    "Settings that protect the clipper against excessive highs. Excessive highs can punch holes in "
    "the rest of the audio, which is generally perceived as very annoying in music (it's ok with "
    "speech). This is usually only a problem for FM output, where the highs are boosted by "
    "Pre-emphasis and a lot of clipping is used to reach high output levels.\n";

const char kID_OPEN_CLIPHIGHS[] =
    "Reduces excessive highs caused by Pre-emphasis. It tries to do this with as little impact on "
    "the sound as possible. This filter only responds if the total level would be too high, so if "
    "there are no other sounds present it will not reduce the highs a lot, regardless of how loud "
    "they are. This means that it normally has no impact on speech, only on music. For FM output, "
    "the de-esser is far less needed when using Composite Clipping than when using traditional "
    "clipping.\n";

const char kPARAM_MAIN_loudness_deesser[] =
    "Sets the value above which the de-esser needs to work.";

const char kPARAM_deesser_slope[] =
    "Ignore de-esser for small drops. If the highs level is only slightly too high, this slider "
    "reduces the effect of the de-esser, leaving a brighter sound. If the highs get really loud, the "
    "de-essing behavior is not changed.\n";

const char kID_OPEN_CLIPHIGHS_HOLE[] =
    "Protect against volume drops caused by loud highs. Protects the sound against volume drops "
    "caused by extremely loud (often pre-emphasized) highs. The only reason why this is configurable "
    "is that it takes a lot of CPU power.\n";

const char kPARAM_clipper_new_highs_gap_protection_LoudHighsGapProtectionMethod[] =
    "Needed for backward compatibility with older presets. Do not set this to Legacy mode.\n";

const char kPARAM_clipper_new_highs_gap_protection[] =
    "Protects against drops in the lows/mids caused by very loud highs. Very loud highs (which can "
    "easily occur due to pre-emphasis) can push all other sounds down in level. This gives a very "
    "annoying, restless effect.\n"
    "\n"
    "Varn's high gap protection is the replacement of the older Highs gap protection, which used far "
    "more CPU load to achieve the same effect.\n";

const char kPARAM_clipper_new_bass_gap_protection_on[] =
    "Protects mid/highs against drops caused by loud bass sounds. Very loud bass sounds tend to push "
    "everything else down, leading to a somewhat dull and less loud sound. This filter protects "
    "against that.\n";

const char kPARAM_clipper_new_bass_gap_protection_bassfreq[] =
    "Mid/highs are protected against bass upto this frequency.";

const char kPARAM_clipper_new_bass_gap_protection_separate_stages[] =
    "If both loud bass and loud highs are present, drop the bass a bit to make room for the highs.";

const char kPARAM_new_highs_gap_protection_threshold[] =
    "How much drop of levels is allowed before the gap protection needs to work. A lower value will "
    "reduce the quality of the highs somewhat, but protect the mids much better.\n"
    "\n"
    "A higher value gives pristine and loud highs, but at the cost of a less tight sound and less "
    "consistency in the mids.\n";

const char kPARAM_clipper_highs_gap_protection_always[] =
    "Always turns Highs hole punch protection on.";

const char kPARAM_clipper_highs_gap_protection_always_hq[] =
    "Always run Highs hole punch protection in high quality mode. High quality mode uses twice as "
    "much CPU power as normal quality mode, but it's more effective at removing volume drops.\n";

const char kPARAM_clipper_highs_gap_protection_preemphasized[] =
    "Turns on Highs hole punch protection when Pre-emphasis or Prepare for lossy compression "
    "(MP3/AAC/OGG/...) is used.";

const char kPARAM_clipper_highs_gap_protection_preemphasized_hq[] =
    "Run Highs hole punch protection in high quality mode for pre-emphasized audio. High quality "
    "mode uses twice as much CPU power as normal quality mode. For pre-emphasized audio it's wise to "
    "turn it on, because the high frequencies can be extremely loud.\n";

const char kPARAM_clipper_quality[] =
    "Controls how strictly the clipper clips. Lower values leave more small spikes in the output "
    "signal, which (if you don't want spikes) need to be removed by HARD LIMIT. And HARD LIMIT "
    "removes the spikes by lowering the output level. Strictness is configurable because higher "
    "Strictness levels cost much more CPU processing power.\n";

const char kPARAM_clipper_small_overlap_lq_mode[] =
    "Some calculations are done less precisely. May slightly reduce audio quality.";

const char kPARAM_clipper_oversample_lq_mode[] =
    "Some processing steps are done at a lower than optimal sample rate.";

const char kPARAM_Loudness_reflection_strength[] =
    "Forces the clipper to more aggressively remove spikes. This allows a lower Strictness (CPU) "
    "setting to reach the same level of remaining (small) spikes which can be cleaned up with Hard "
    "Limit output. The audio quality may get slightly reduced though.\n";

const char kID_SUBLEVEL_LOUDNESS_DISTORTION[] =
    "Settings that protect the Advanced Clipper against intermodulation distortion. Intermodulation "
    "distortion is the type of distorting that is caused by loud bass sounds, which create 'holes' "
    "in other frequency ranges. (Intermodulation distortion is actually any kind of distortion "
    "created by modulation effects between different frequencies, but the type caused by low bass "
    "frequencies is harder to clean up).\n";

const char kPARAM_bass_clip_enabled[] =
    "Enables the protection against intermodulation distortion.";

const char kPARAM_Loudness_sloppy_followup_distortion[] =
    "Allow more distortion, to give a slightly more open but also more distorted sound.";

const char kPARAM_clipper_protect_voice_vibrations[] =
    "Detect and attempt to remove intermodulation distortion in voices, caused by loud bass.";

const char kID_OPEN_CLIPPROTECT_BASS_DELAY[] =
    "Bass punch settings.";

const char kPARAM_bass_clipping_delay[] =
    "Create a very punchy bass sound. Delay bass clipping at the start of a new bass sound for this "
    "amount of time. The onset of the bass is not reduced, leading to a very punchy bass sound. But "
    "also potentially to some distortion - although this type of very brief distortion is almost not "
    "noticeable.\n";

const char kPARAM_bass_clipping_delay_maxlevel[] =
    "The clipping level used during the delay. This level should be at or above Clip threshold.\n";

const char kPARAM_bass_clipping_delay_strength[] =
    "Reduces the bass sensitivity effect during delayed clipping. Despite what was said in Punch "
    "duration, in some cases delayed clipping can cause noticeable distortion. Because of that, the "
    "clipping level will still be reduced a bit if Reduce bass for mids or Reduce bass for highs "
    "indicate that it should be reduced. This slider controls how strongly it responds during the "
    "onset of a bass.\n"
    "\n"
    "If Clip threshold is 90%, Protection threshold is 70%, Punch delayed clipped threshold is 100%, "
    "then the difference between the maximum (90%) and calculated (say 80%) level is used and "
    "multplied by this value. So say it's set to 0.5, then the delayed clipping level that is used "
    "will be 100% - 0.5 * (90% - 80%) = 95%.\n";

const char kPARAM_bass_clipping_delay_response_speed[] =
    "Determines how quickly a new delayed clip can occur. A punchy sound means that the volume goes "
    "up suddenly. To determine whether the volume goes up, we need to keep track of the average "
    "level - this value tells the detection algorithm what the lowest frequency is that it can "
    "expect in the input, which helps to determine how fast it should respond to lower sample "
    "values.\n";

const char kID_OPEN_CLIPPROTECT_STAGE1_EXTRALOWBASS[] =
    "Pre-bass clipper. This filter is intended to be used to reduce very loud very low frequency "
    "content. This slightly improves the rest of the audio - and very low bass sounds are typically "
    "not or hardly audible.\n";

const char kPARAM_stage1_clipper_lowbass_on[] =
    "Enables the pre-bass clipper.";

const char kPARAM_stage1_clipper_lowbass_static_clip_stopfreq_1[] =
    "Bass clipping works fully on bass frequencies below this one.";

const char kPARAM_stage1_clipper_lowbass_static_clip_stopfreq_2[] =
    "Bass clipping completely ignores frequencies above this one.";

const char kPARAM_stage1_lowbass_clip_level[] =
    "Clipping level of the pre-bass clipper.";

const char kPARAM_stage1_clipper_bass_strict_clipping_reps[] =
    "Pre-bass clipping strictness. Setting this higher clips the bass more strictly, at the cost of "
    "increased CPU load.\n";

const char kPARAM_clipper_reduce_asymmetric_bass[] =
    "Clips bass harder if it's asymmetrical. Asymmetrical bass (just like asymmetrical mids, which "
    "are handled by Phase rotation) are as bad for the sound as symmetrical bass sounds at half the "
    "frequency - meaning that they can easily cause very noticeable intermodulation distortion. If "
    "this setting is checked, the detection of asymmetrical bass causes the bass clipping level to "
    "be lowered, which protects the other sounds.\n";

const char kPARAM_bass_clipping_smooth_slope[] =
    "Improved bass filter slope. This should always be turned on, it's here for compatibility with "
    "older presets.\n";

const char kPARAM_Loudness_strict_never_raise_above[] =
    "Whatever the input is, the bass may never exceed this level. So even if there's only bass "
    "present, if this level is set low, it will not reach full modulation.\n";

const char kPARAM_Loudness_clipat[] =
    "Reduce bass further if it causes problems. If Reduce bass for mids or Reduce bass for highs "
    "indicates that the bass is damaging other sounds, by potentially causing intermodulation "
    "distortion, the bass clipping level is reduced further, at most this level.\n"
    "\n"
    "If this level is much lower than Clip threshold, the effect on the bass level may become "
    "noticeable and annoying.\n";

const char kPARAM_bass_legacy_855_bass_clipper[] =
    "Setting for compatibility with older presets. Do not turn this on.\n";

const char kID_OPEN_CLIPPROTECT_STAGE3_EXTRALOWBASS[] =
    "Post-bass clipper. This filter is intended to filter a wider low frequency range at a high "
    "level. This slightly improves the rest of the audio.\n";

const char kPARAM_stage3_clipper_lowbass_on[] =
    "Enables the post-bass clipper.";

const char kPARAM_Loudness_abdp_mids_clipping_level[] =
    "Bass clipping level when the mids need protection.";

const char kPARAM_clipper_bass_nonconstant_tone_sensitivity[] =
    "Reduces the bass clipping level if loud mid frequencies are present. Bass combined with loud "
    "mid frequencies can easily cause intermodulation distortion. Setting this sensitivity higher "
    "causes the bass clipping level to be dropped further. This also means that the bass level goes "
    "down.\n";

const char kPARAM_clipper_smoothe_mids_width[] =
    "The number of bins around a spike that are protected against distortion. Constant tones such as "
    "voices are especially susceptable to intermodulation distortion from bass sounds. Or actually, "
    "there is not more intermodulation but it is far more noticeable.\n"
    "\n"
    "This slider controls, when a frequency that sticks out is detected, how big the area around it "
    "is that needs to be protected against bass intermodulation distortion.\n"
    "\n"
    "Setting this higher gives more protection, but also slightly lowers the output level.\n";

const char kPARAM_clipper_smoothe_peak_detection_steepness[] =
    "Controls the detection of single-frequency peaks. See also the mids smoothing of the constant "
    "tone distortion protection. A higher value lets more peaks be detected and protected, but "
    "protecting too many peaks costs a little volume.\n";

const char kPARAM_Loudness_abdp_highs_clipping_level[] =
    "Bass clipping level when the highs need protection.";

const char kPARAM_clipper_bass_nonconstant_tone_sensitivity_highs[] =
    "Reduces the bass clipping level if loud high frequencies are present. Bass combined with loud "
    "high frequencies can easily cause intermodulation distortion. Setting this sensitivity higher "
    "causes the bass clipping level to be dropped further. This also means that the bass level goes "
    "down.\n";

const char kPARAM_clipper_bass_allowed_highs_distortion[] =
    "Determines how strongly the high frequencies are protected against bass. Without protection, a "
    "combination of loud bass and loud highs leads to quite horrible intermodulation distortion from "
    "the bass in the highs, as can be heard on my FM radio stations. Quello Tone contains a unique "
    "filter that detects when this is noticeable, and fixes it.\n"
    "\n"
    "This slider controls how strongly the protection works. Opposed to what you may expect, "
    "protecting it too much can by itself cause something that sounds like intermodulation "
    "distortion, and the protection slightly lowers the level of the highs frequencies.\n"
    "\n"
    "A value of a few percent seems to work best. This also depends a bit on the Allowed highs "
    "distortion clipping strictness slider.\n";

const char kPARAM_clipper_highs_protection_reps[] =
    "How strictly highs intermodulation distortion is repaired. Affects both the quality and the CPU "
    "load.\n";

const char kPARAM_clipper_highs_priority[] =
    "Selects between clean highs and constant volume levels. High frequencies can get extremely loud "
    "due to FM Pre-emphasis. With this slider, you can choose if you want to keep the volume of all "
    "other sounds constant (low values), or if you want loud highs to be able to push other "
    "frequencies down. That allows the highs to sound brighter, but pumping caused by loud highs is "
    "very annoying in music.\n"
    "\n"
    "If you are using Composite Clipping, higher values are less problematic, because highs are less "
    "problematic.\n";

const char kID_SUBLEVEL_LOUDNESS_OPEN[] =
    "Settings that control the sound of the clipper.";

const char kID_OPEN_CLIPOPEN[] =
    "By allowing a bit of extra distortion in some situations, the highs sound far more open. The "
    "tight noise filtering can cause the highs to sound somewhat 'squeezed', while in many cases "
    "allowing a bit of extra noise in the high frequencies can make the highs sound both louder and "
    "less 'restrained'/squeezed.\n";

const char kPARAM_clipper_hiss_local_distortion_multiplier[] =
    "Allows extra highs distortion for loud short-term noise sounds.";

const char kPARAM_clipper_hiss_longterm_distortion_multiplier[] =
    "Allows extra distortion for longer-term (~100 ms) loud high noise sounds.";

const char kPARAM_clipper_hiss_local_distortion_multiplier_beepsens[] =
    "Reduces Airy Highs short and Airy Highs long if the highs contain tones.";

const char kPARAM_clipper_max_audio_time_spread_short[] =
    "Slightly changes the sound when Airy Highs short is used.";

const char kPARAM_clipper_max_audio_time_spread_medium[] =
    "Slightly changes the sound when Airy Highs long is used.";

const char kID_OPEN_PRIORITIZEMIDS[] =
    "Gives priority to frequencies that sound louder. This follows the human hearing and FM "
    "pre-emhpasis curves, and prioritizes those sounds that will pass through the combination of "
    "human hearing and pre-emphasis with the least effort.\n";

const char kPARAM_clipper_prioritize_mids[] =
    "Enables prioritizing of louder sounds.";

const char kID_OPEN_CLIPARTISTIC[] =
    "Add some distortion, always or to give more headroom to loud sounds. Originally, this section "
    "was intended to add distortion as an 'artistic effect', but for that purpose Controlled "
    "distortion was added later which gives a much more precise control.\n"
    "\n"
    "It can however also be used to allow a bit more distortion when it's most likely not "
    "noticeable, and the sound is really loud. This makes the sound less 'squashed'.\n";

const char kPARAM_Loudness_dirty_bass_protection[] =
    "Allows more distortion in bass frequencies, caused by bass frequencies.";

const char kPARAM_Loudness_allow_more_distortion[] =
    "Allows more distortion in the mid frequencies.";

const char kPARAM_MAIN_loudness_allow_more_distortion_highs[] =
    "Allows more distortion in the high frequencies.";

const char kPARAM_disable_distortion_on_tones[] =
    "Reduces dirty mids and highs when tones are present.";

const char kPARAM_disable_distortion_on_little_highs[] =
    "Turns all the Dirty settings off if there are no loud highs present.";

const char kID_OPEN_SPARKLINGHIGHS[] =
    "Settings for the highs part of the audio texture of the clipper.";

const char kPARAM_sparkling_highs_on[] =
    "Enables Sparkling Highs. Sparkling Highs sound - well - sparking, less clean.\n";

const char kPARAM_sparkling_highs_multiplier[] =
    "Determines the amount of sparkle in the highs.";

const char kPARAM_small_filter_minimum_spread[] =
    "Makes frequencies spread out a bit. When looking at a spectrum display, tones get a \"glow\" "
    "around them, it looks a bit like a \"soft focus\" film or photo. Hence the name.\n"
    "\n"
    "The effect on the sound is that it sounds fuller, but also less clean, somewhat distorted.\n";

const char kID_OPEN_CLIPDISTORTIONPER[] =
    "Adds a controlled amount of distortion, to replicate the sound of certain processors. Most "
    "compressors don't have a clipper that delivers a signal that's as clean and free of distortion "
    "as Quello Tone. Some people (not many...) seem to like this distortion. With Controlled "
    "Distortion you can replicate the distortion from those other processors, while still avoiding "
    "some really nasty types of distortion.\n";

const char kPARAM_ControlledDistortion[] =
    "Enables Controlled Distortion.";

const char kPARAM_ControlledDistortion_lowerlimit[] =
    "Extra distortion allowed for all frequencies. It is likely (but still needs to be checked) that "
    "with a very small amount of allowed distortion, the clipper might sounds more open. And the "
    "amount of extra distortion is so low that it's hardly noticeable.\n";

const char kPARAM_ControlledDistortion_sensitivity[] =
    "Sensitivity for the introduction of intermodulation distortion. With the added distortion, also "
    "certain really nasty types of distortion, such as intermodulation distortion in female voices "
    "combined with bass sounds can occur. This slider controls the detection of this type of "
    "distortion.\n";

const char kPARAM_ControlledDistortion_threshold[] =
    "Controls the response to Limiter distortion.";

const char kPARAM_ControlledDistortion_controlled_distortion_sand_filter_width[] =
    "Sets the detection frequency range for detecting potentially audible crackles. The Sand Filter "
    "detects larger (typically a few thousand Hz) areas in the spectrum with very little content "
    "that could mask crackling sounds caused by Controlled Distortion, and then protects those "
    "against the \"sandy\" (crackling) sound.\n";

const char kPARAM_ControlledDistortion_controlled_distortion_sand_filter_threshold[] =
    "Sets the detection threshold for detecting potentially audible crackles. A lower value means "
    "that less protection is performed. A higher value means that Controlled Distortion is very "
    "often disabled and doesn't do that much anymore.\n";

const char kPARAM_clipper_dazuremask_amplification[] =
    "Tells the non-composite Dazuremask clipper how loud the audio will be broadcast. Basically, "
    "this is used to tell the Dazuremask clipper how much the audio level is reduced (below 100% "
    "modulation) because stereo and RDS are added.\n";

const char kPARAM_dazure_skip_smoothing[] =
    "Turns the smoothing off completely. See Skip smoothing (less strict). The mentioned smoothing "
    "is turned off completely. The RF spectrum will show overshoots.\n";

const char kPARAM_dazure_faster_smoothing[] =
    "Skip some steps in the Dazuremask filtering. When spikes outside the Dazuremask are detected in "
    "the RF spectrum, the signal around those spikes needs to be clipped more strongly. Around means "
    "in both directions. If this checkbox is checked, this is only done in forward direction, "
    "because moving backwards through the data (at 16x oversampling) is very heavy, and doing this "
    "in one direction has almost the same effect as doing it in both directions.\n"
    "\n"
    "You might want to keep this turned off if you really need to be 100% compliant.\n";

const char kID_OPEN_RF3[] =
    "Shows the RF spectrum after FM modulation. Note: This display assumes an absolutely perfect "
    "path to the transmitter, at exactly 75 kHz modulation.\n";

const char kID_OPEN_THREADS_LQLL[] =
    "Processing threads of the low latency monitoring output.";

const char kPARAM_cpu_nof_threads_LQLL[] =
    "Number of processing threads for the low latency monitoring output. More threads spread the "
    "work of this output over more CPU cores, at the cost of a little extra overhead.\n";

const char kID_OPEN_WEB[] =
    "Settings of the web interface.";

const char kPARAM_web_interface_small_buttons[] =
    "Uses smaller buttons in the web interface. Useful when the web interface is opened on a phone "
    "or another device with a small screen.\n";

const char kID_OPEN_LATENCY_ASIO[] =
    "Sound card of the low latency monitoring output.";

const char kPARAM_Input1_LiveWIre_NIC[] =
    "Network interface of the AES67/RTP input. Select the network card through which the audio "
    "packets arrive. On a pc with several network cards, pick the one that is connected to the "
    "audio network.\n";

const char kID_OPEN_SCFM[] =
    "Sound card settings for the FM output.";

const char kPARAM_DSO_Enabled[] =
    "Enables the FM output. When enabled, the processed FM signal is sent to the selected FM output "
    "device.\n";

const char kNOSAVEPARAM_DSO_Device[] =
    "Sound card or device of the FM output.";

const char kPARAM_FMOUTPUT_VLC_SOUT[] =
    "VLC stream output string of the FM output. Only used when the FM output goes to VLC; it tells "
    "VLC where and how to send the signal.\n";

const char kPARAM_DSO_Volume2[] =
    "Volume of the right channel of the FM output, relative to the left channel. Useful when the "
    "right channel feeds a second transmitter that needs a different level. Only used when Separate "
    "right volume is enabled.\n";

const char kPARAM_fmoutputtilt_tone_on[] =
    "Sends a test tone to the FM output for calibrating the tilt correction of a transmitter. Turn "
    "this off again after calibrating.\n";

const char kPARAM_fmoutputtilt_on[] =
    "Enables tilt correction of the FM output. Sound cards, transmitters and cables often act as an "
    "RC high-pass filter, which tilts low-frequency square waves. Tilt correction compensates for "
    "this, so that the peak modulation stays under control.\n";

const char kPARAM_fmoutputtilt_rc[] =
    "RC time constant of the tilt correction. Adjust it with a test tone until the tilt that you "
    "measure at the transmitter is gone.\n";

const char kPARAM_fmoutputtilt_rc2_link_to_rc[] =
    "Links the second RC time constant to the first, so that both are adjusted together.\n";

const char kPARAM_fmoutputtilt_rc2[] =
    "Second RC time constant of the tilt correction, for a signal path that holds two high-pass "
    "stages.\n";

const char kPARAM_fm_calibrate_hightilt_rc[] =
    "Time constant of the correction of the high-frequency drop-off of the sound card. Many sound "
    "cards lose some level in the stereo and RDS range; this compensates for that.\n";

const char kPARAM_sample_rate_follow_extraoffset[] =
    "Corrects a constant delay between transmitter sites. Use this when the synchronized "
    "transmitters are fed with a fixed difference in delay.\n";

const char kPARAM_fm_mpx12_sync_on[] =
    "Enables sample-exact synchronization of two transmitters on the same frequency (single "
    "frequency network).";

const char kPARAM_fm_mpx12_sync_channel[] =
    "The channel that is delayed to synchronize the two transmitters.";

const char kPARAM_fm_mpx12_invert[] =
    "Inverts the phase of one channel of the synchronized transmitters.";

const char kID_OPEN_FMSOUNDCARD_RESTART[] =
    "Restart of the FM sound card when its buffers run into problems.";

const char kID_OPEN_FMSOUNDCARD_OFFSET[] =
    "FM delay, to synchronize FM with HD.";

const char kID_OPEN_LATENCY[] =
    "Settings of the low latency monitoring output.";

const char kPARAM_LQLL_Enabled[] =
    "Enables the low latency monitoring output. This output has a much lower delay than the main "
    "outputs and is meant for monitoring, for example for a presenter who listens to the processed "
    "audio on a headphone. It is processed at lower quality and is not clipped.\n";

const char kPARAM_LQLL_BufferSize[] =
    "Buffer size of the low latency monitoring output. Smaller buffers give less delay but may "
    "cause hiccups if the pc cannot keep up.\n";

const char kID_OPEN_STREAMOUTPUT[] =
    "Settings of the streaming output.";

const char kPARAM_STREAMOUTPUT_Enabled[] =
    "Enables the streaming output.";

const char kPARAM_STREAMOUTPUT_Mp3Bitrate[] =
    "Bitrate of the stream.";

const char kPARAM_STREAMOUTPUT_Mp3BitrateVariable[] =
    "Uses a variable bitrate for the stream. The encoder then uses more bits for difficult "
    "passages, up to the Maximum bitrate.\n";

const char kPARAM_STREAMOUTPUT_Mp3BitrateMax[] =
    "Maximum bitrate of the stream when a variable bitrate is used.";

const char kPARAM_STREAMOUTPUT_VorbisQuality[] =
    "Quality of the Ogg Vorbis stream. Higher values give better audio at a higher bitrate.\n";

const char kNOSAVEPARAM_KSTR_Password_Apply[] =
    "Applies the entered password. The password is turned into a hash code, which becomes the "
    "active hash code of the encoder. All decoders must use the same code.\n";

const char kNOSAVEPARAM_KSTR_Hash_Apply[] =
    "Applies the entered hash code. It becomes the active hash code of the encoder. All decoders "
    "must use the same code.\n";

const char kID_OPEN_KSTR[] =
    "Decoders that receive the stream.";

const char kPARAM_KSTR_Enabled_0[] =
    "Enables sending the stream to this decoder.";

const char kPARAM_KSTR_Port_0[] =
    "Port of the decoder that receives the stream.";

const char kPARAM_KSTR_GpsNmeaDeviceName[] =
    "Device name of the GPS receiver that supplies NMEA data, when it is not connected to a COM "
    "port.";

const char kPARAM_Kantar_Channel[] =
    "Kantar channel name of the FM output.";

const char kPARAM_Kantar_Channel1[] =
    "Kantar channel name of the HD output.";

const char kNOPARAM_Kantar_Version[] =
    "Version of the Kantar watermarking plug-in.";

const char kID_OPEN_NIELSEN[] =
    "Nielsen PPM watermarking for audience measurement.";

const char kPARAM_SpikeProtection_preemphasize_emphasis_FM[] =
    "Amount of extra pre-emphasis that protects the FM signal against overshoots after a lossy link.";

const char kPARAM_FM_Enabled[] =
    "Enables FM processing. When disabled, no FM signal is generated.\n";

const char kPARAM_FM_LowpassFilterFrequency[] =
    "Frequency of the FM low-pass filter. When the FM low-pass filter is enabled, this frequency is "
    "used for the FM output in place of the global Lowpass filter frequency.\n";

const char kPARAM_FM_NonLinearDeemphasis[] =
    "Uses a de-emphasis that is not phase linear. Use this when the output feeds a unit that "
    "applies pre-emphasis again, so that the two filters cancel each other out exactly.\n";

const char kID_OPEN_RF1[] =
    "RF spectrum of the broadcast FM signal. This display shows the spectrum of the FM signal as it "
    "is transmitted, so you can see how much bandwidth it uses.\n";

const char kID_OPEN_FMSTEREO[] =
    "Stereo coder settings.";

const char kID_OPEN_FMRDS1[] =
    "Settings of the built-in RDS encoder.";

const char kPARAM_FM_overdrive_volume[] =
    "Amount of composite limiting. Composite Clipping usually gives better results than the "
    "composite limiter.\n";

const char kID_OPEN_FMSCA[] =
    "SCA: extra analog audio channels in the FM signal.";

const char kPARAM_FM_Sca2Volume[] =
    "Level of the second SCA channel.";

const char kPARAM_FM_Sca1Frequency[] =
    "Center frequency of the first SCA channel, usually 67 kHz.";

const char kPARAM_FM_Sca2Frequency[] =
    "Center frequency of the second SCA channel, usually 92 kHz.";

const char kPARAM_bs412_on[] =
    "Enables the BS.412 limiter.";

const char kID_OPEN_412_AMP[] =
    "Input level of the BS.412 limiter.";

const char kID_OPEN_412_TARGET[] =
    "Maximum output level and deviation of the BS.412 limiter.";

const char kID_OPEN_412_COMPRESS[] =
    "BS.412 compressor.";

const char kPARAM_bs412_compr_upspeed[] =
    "Speed at which the BS.412 compressor lets the level rise.";

const char kPARAM_bs412_compr_downspeed[] =
    "Speed at which the BS.412 compressor lowers the level.";

const char kPARAM_bs412_remove_remaining_peaks_above[] =
    "Removes the peaks that remain above this level after the BS.412 compressor.";

const char kPARAM_bs412_smart_debasser[] =
    "Reduces bass ahead of the BS.412 compressor when the bass would otherwise use up most of the "
    "allowed power.";

const char kID_OPEN_412_HEADROOM[] =
    "Headroom for errors of the BS.412 prediction.";

const char kPARAM_clipper_dazuremask[] =
    "Enables Dazuremask clipping. This keeps the FM signal within the ITU-R SM.1268 mask.\n";

const char kPARAM_dazure_UseArea[] =
    "Trades CPU load for audio quality in the Dazuremask processing.";

const char kID_OPEN_COMPOSITE[] =
    "Composite clipping settings.";

const char kPARAM_composite_clipper_normal_also_level[] =
    "Level at which demodulated peaks are clipped as well.";

const char kID_OPEN_MULTIPATH_STEREO[] =
    "Stereo effects that can cause phase cancellation.";

const char kID_OPEN_FMRDS[] =
    "Detailed RDS settings.";

const char kPARAM_FM_RDS_RadioTextEnabled[] =
    "Enables sending RadioText.";

const char kPARAM_FM_RDS_DynamicPTY[] =
    "Marks the programme type as dynamic, meaning that it may change during the broadcast.";

const char kPARAM_FM_RDS_PTYNEnabled[] =
    "Enables sending the programme type name (PTYN).";

const char kPARAM_FM_RDS_TP[] =
    "Traffic programme flag. Enable this if the station broadcasts traffic announcements.\n";

const char kPARAM_FM_RDS_TA_TIMEOUT_VALUE[] =
    "Time after which the traffic announcement flag is switched off automatically.";

const char kPARAM_FM_RDS_Music[] =
    "Music flag: tells receivers that music, not speech, is broadcast.";

const char kPARAM_FM_RDS_ArtificialHead[] =
    "Artificial head flag: tells receivers that the broadcast was recorded with an artificial head.";

const char kPARAM_FM_RDS_Compressed[] =
    "Compressed flag: tells receivers that the broadcast is compressed.";

const char kPARAM_FM_RDS_Advanced[] =
    "Enables the advanced RDS features.";

const char kPARAM_FM_RDS_ECC_ON[] =
    "Enables sending the extended country code.";

const char kPARAM_FM_RDS_LAN_ON[] =
    "Enables sending the language code.";

const char kPARAM_FM_RDS_EWS[] =
    "Emergency warning system identifier, entered in hexadecimal.";

const char kPARAM_FM_RDS_PIN_DAY[] =
    "Day of the month of the programme item number.";

const char kPARAM_FM_RDS_PIN_HOUR[] =
    "Hour of the programme item number.";

const char kPARAM_FM_RDS_PIN_MINUTE[] =
    "Minute of the programme item number.";

const char kID_OPEN_AGC2_RELEASE3[] =
    "AGC release and gating.";

const char kID_OPEN_AGC2_FEEDBACK3[] =
    "AGC level detection.";

const char kID_OPEN_AGC2_BEHAVIOR3[] =
    "AGC ratio and behavior during silence.";

const char kID_OPEN_AGC2_SPEEDUP[] =
    "Settings that keep old presets sounding the way they did.";

const char kID_SUBLEVEL_AGC_BEHAVIOR[] =
    "General AGC settings: gating, and whether the AGC level is taken before or after the Pre "
    "amplifier.";

const char kID_OPEN_AGCSETT[] =
    "Protection against level drops caused by loud female voices.";

const char kID_OPEN_AGCSTART[] =
    "AGC settings that you normally do not need to touch.";

const char kID_SUBLEVEL_AGC_LINKS[] =
    "Links between the left and right channel of the AGC.";

const char kID_OPEN_AGCSTEREO[] =
    "Stereo linking of the AGC.";

const char kID_OPEN_AGCMISC[] =
    "Links between the AGC bands.";

const char kID_OPEN_NEW_AGC_BASS[] =
    "Power Bass: adds low bass to tracks that lack it.";

const char kID_OPEN_SINGLE_GEN1[] =
    "General compressor settings.";

const char kID_OPEN_SINGLE_SPEEDS1[] =
    "Attack, release and ratio.";

const char kID_OPEN_SINGLE_FEEDBACK1A[] =
    "Level detection of the compressor.";

const char kID_SUBLEVEL_STEREO[] =
    "Stereo processing. Several filters that repair and change the stereo separation.\n";

const char kPARAM_StereoDelay_peak_detection_attack_speed[] =
    "Attack speed of the punch detection.";

const char kPARAM_StereoDelay_peak_detection_release_speed[] =
    "Release speed of the punch detection.";

const char kPARAM_StereoDelay_lookahead[] =
    "Lookahead of the punch detection, so that the widening reacts before a transient arrives.";

const char kID_NCME_BASS_MAIN[] =
    "Main Bass EQ settings.";

const char kID_NCME_BASS_SPEED[] =
    "Speeds of the Bass EQ.";

const char kID_OPEN_NCME_BASS_NOFBANDS[] =
    "Number of bands, flatness and band shape of the Bass EQ.";

const char kID_OPEN_MULTIBAND3_MAINLEVELS[] =
    "Main levels and speeds of the multiband compressor.";

const char kID_OPEN_MULTIBAND3_NOFBANDS[] =
    "Number of bands and band shapes.";

const char kID_MULTIBAND3_MAIN_LEVELS[] =
    "Levels of each band.";

const char kID_SUBLEVEL_MULTIBAND3_BEHAVIOR[] =
    "Compressor behavior.";

const char kID_SUBLEVEL_MULTIBAND4_SOUND[] =
    "Audio level detection.";

const char kID_MULTIBAND4_SOUND[] =
    "How the audio level of each band is measured.";

const char kID_OPEN_MBBEHAV[] =
    "Compression or limiting.";

const char kID_OPEN_MBSETT[] =
    "General settings of the Classic Multiband Compressor.";

const char kID_OPEN_MBVOICES[] =
    "Handling of voices.";

const char kID_OPEN_MB12[] =
    "Locks the lowest two bands together.";

const char kID_OPEN_MBARTIFACT[] =
    "Artifact filtering.";

const char kID_OPEN_MBPOST[] =
    "Clean-up of clipping distortion.";

const char kID_OPEN_MBLINK[] =
    "Links the speed sliders on the screen.";

const char kID_OPEN_MBBANDS[] =
    "Band settings. The settings are shown for the first band only.\n";

const char kID_OPEN_Multiband5_SPEEDUP[] =
    "Compatibility settings for older presets of Multiband Compressor 2.";

const char kID_SUBLEVEL_MULTIBAND5_LEVELS[] =
    "Levels of each band of Multiband Compressor 2.";

const char kID_SUBLEVEL_MULTIBAND5_BEHAVIOR[] =
    "Ratio and channel behavior.";

const char kID_HIYF_MAIN[] =
    "Main Duzezazo Zorur settings.";

const char kID_HIYF_MAIN_GATE[] =
    "Filtering of soft noise.";

const char kID_OPEN_OUTPUT_GEN[] =
    "General bandpass filter settings.";

const char kID_OPEN_OUTPUT_LOW[] =
    "Lowpass filter.";

const char kID_OPEN_SINGLE_SPEEDS3[] =
    "Levels of the wideband compressor.";

const char kID_OPEN_SINGLE_RELEASE3[] =
    "Release of the wideband compressor.";

const char kID_OPEN_BASSKELVUND_GEN[] =
    "General Immersive Bass settings.";

const char kID_OPEN_BASSKELVUND_AMP[] =
    "Effect strength.";

const char kID_BIYF1_MAIN[] =
    "First True Bass filter.";

const char kID_BIYF1_INTERNAL[] =
    "Internal settings of the first True Bass filter.";

const char kID_OPEN_BB_GEN[] =
    "General Bass Boost settings.";

const char kID_OPEN_BB_FREQS[] =
    "Frequency ranges of the Bass Boost.";

const char kID_OPEN_BB_BEHAVIOR[] =
    "Maximum bass peak level of the Bass Boost.";

const char kID_OPEN_BASSCLIPPER[] =
    "General Bass Clipper settings.";

const char kID_BASSCLIPPER_FREQS[] =
    "Filters of the Bass Clipper.";

const char kID_OPEN_CLIPVOL[] =
    "Drive of the Advanced Clipper.";

const char kID_SUBLEVEL_LOUDNESS_BASS[] =
    "The sound of bass in the clipper.";

const char kID_OPEN_CLIPBASSDC[] =
    "DC offsets in the clipper output.";

const char kID_SUBLEVEL_LOUDNESS_CPU[] =
    "CPU usage against quality of the Advanced Clipper.";

const char kID_OPEN_CLIPPROTECT[] =
    "Protection against intermodulation distortion.";

const char kID_OPEN_CLIPPROTECT_BASS[] =
    "Dynamic bass clipper.";

const char kID_OPEN_CLIPPROTECT_BASS_MIDS[] =
    "Dynamic protection of the mids against bass.";

const char kID_OPEN_CLIPPROTECT_BASS_HIGHS[] =
    "Dynamic protection of the highs against bass.";

} // namespace

const HelpTextRow kHelpTextRows[] = {
    {ID_SUBLEVEL_GLOBAL, kID_SUBLEVEL_GLOBAL},
    {ID_OPEN_BYPASS, kID_OPEN_BYPASS},
    {PARAM_Bypass, kPARAM_Bypass},
    {ID_OPEN_LANGUAGE, kID_OPEN_LANGUAGE},
    {PARAM_Language, kPARAM_Language},
    {NOSAVEPARAM_EXPORT_LANGUAGE, kNOSAVEPARAM_EXPORT_LANGUAGE},
    {NOSAVEPARAM_HACK_EXCEPTION_ERROR, kNOSAVEPARAM_HACK_EXCEPTION_ERROR},
    {ID_OPEN_AUTOSTART, kID_OPEN_AUTOSTART},
    {PARAM_AUTOSTART_ENABLE, kPARAM_AUTOSTART_ENABLE},
    {PARAM_AUTOSTART_DELAY, kPARAM_AUTOSTART_DELAY},
    {ID_OPEN_WATCHDOG, kID_OPEN_WATCHDOG},
    {PARAM_WATCHDOG_SOUNDCARD_ENABLE, kPARAM_WATCHDOG_SOUNDCARD_ENABLE},
    {PARAM_WATCHDOG_RESTART_ENABLE, kPARAM_WATCHDOG_RESTART_ENABLE},
    {PARAM_WATCHDOG_RESTART_SOUNDCARD_ENABLE, kPARAM_WATCHDOG_RESTART_SOUNDCARD_ENABLE},
    {ID_OPEN_ICONIFY, kID_OPEN_ICONIFY},
    {PARAM_IconifyAtStartup, kPARAM_IconifyAtStartup},
    {PARAM_OperatingMode, kPARAM_OperatingMode},
    {PARAM_GUI_show_tooltips, kPARAM_GUI_show_tooltips},
    {PARAM_Force_show_deprecated_settings, kPARAM_Force_show_deprecated_settings},
    {PARAM_Skin, kPARAM_Skin},
    {PARAM_Skin_Brightness, kPARAM_Skin_Brightness},
    {PARAM_fullscreen, kPARAM_fullscreen},
    {PARAM_fullheight, kPARAM_fullheight},
    {PARAM_GUI_draw_waves_half_size, kPARAM_GUI_draw_waves_half_size},
    {PARAM_GUI_center_texts, kPARAM_GUI_center_texts},
    {PARAM_GUI_oldmouse, kPARAM_GUI_oldmouse},
    {PARAM_GUI_enable_hear_and_difference, kPARAM_GUI_enable_hear_and_difference},
    {PARAM_NOVST_TITLE_EXTRA_INFO, kPARAM_NOVST_TITLE_EXTRA_INFO},
    {ID_OPEN_ENVIRONMENT, kID_OPEN_ENVIRONMENT},
    {PARAM_CPUFEATURES_TARGET_SSE2, kPARAM_CPUFEATURES_TARGET_SSE2},
    {PARAM_CPUFEATURES_TARGET_AVX2, kPARAM_CPUFEATURES_TARGET_AVX2},
    {ID_SUBLEVEL_GLOBAL_CPU, kID_SUBLEVEL_GLOBAL_CPU},
    {ID_OPEN_CPU_AND_LATENCY, kID_OPEN_CPU_AND_LATENCY},
    {PARAM_PROCESS_PRIORITY, kPARAM_PROCESS_PRIORITY},
    {PARAM_QualityLatency_BlockSize, kPARAM_QualityLatency_BlockSize},
    {PARAM_QualityLatency_Quality2, kPARAM_QualityLatency_Quality2},
    {PARAM_process_at_38K, kPARAM_process_at_38K},
    {PARAM_process_at_38K_auto_target, kPARAM_process_at_38K_auto_target},
    {PARAM_process_at_38K_target, kPARAM_process_at_38K_target},
    {PARAM_ScreenUpdate, kPARAM_ScreenUpdate},
    {PARAM_ScreenUpdate_auto, kPARAM_ScreenUpdate_auto},
    {OUTPUT_FM_RF_On, kOUTPUT_FM_RF_On},
    {ID_OPEN_AFFINITY0, kID_OPEN_AFFINITY0},
    {ID_OPEN_AFFINITY1, kID_OPEN_AFFINITY1},
    {PARAM_CPU_AFFINITY_GUI_E, kPARAM_CPU_AFFINITY_GUI_E},
    {PARAM_CPU_AFFINITY_SERVER_E, kPARAM_CPU_AFFINITY_SERVER_E},
    {ID_OPEN_AFFINITY, kID_OPEN_AFFINITY},
    {PARAM_cpu_nof_threads, kPARAM_cpu_nof_threads},
    {PARAM_ALLOW_MULTICORE_new, kPARAM_ALLOW_MULTICORE_new},
    {ID_OPEN_CPU_AND_LATENCY_VIEW, kID_OPEN_CPU_AND_LATENCY_VIEW},
    {ID_OPEN_CPU_AND_LATENCY_VIEW2, kID_OPEN_CPU_AND_LATENCY_VIEW2},
    {ID_OPEN_THREADS_LQLL, kID_OPEN_THREADS_LQLL},
    {PARAM_cpu_nof_threads_LQLL, kPARAM_cpu_nof_threads_LQLL},
    {ID_SUBLEVEL_GLOBAL_SCHEDULER, kID_SUBLEVEL_GLOBAL_SCHEDULER},
    {ID_OPEN_SCHEDULE, kID_OPEN_SCHEDULE},
    {NOSAVEPARAM_PollKpsFileEnabled, kNOSAVEPARAM_PollKpsFileEnabled},
    {NOSAVEPARAM_PollKpsFileName, kNOSAVEPARAM_PollKpsFileName},
    {ID_SUBLEVEL_GLOBAL_WEB, kID_SUBLEVEL_GLOBAL_WEB},
    {ID_OPEN_WEB, kID_OPEN_WEB},
    {PARAM_WebserverEnable, kPARAM_WebserverEnable},
    {PARAM_WebserverPort, kPARAM_WebserverPort},
    {PARAM_WebServer_Whitelist, kPARAM_WebServer_Whitelist},
    {PARAM_web_interface_small_buttons, kPARAM_web_interface_small_buttons},
    {ID_SUBLEVEL_IO, kID_SUBLEVEL_IO},
    {ID_SUBLEVEL_SOUNDCARDS, kID_SUBLEVEL_SOUNDCARDS},
    {ID_OPEN_SC_DISPLAY_SYNC, kID_OPEN_SC_DISPLAY_SYNC},
    {PARAM_DISPLAY_SYNC, kPARAM_DISPLAY_SYNC},
    {ID_SOUND_CARDS_RESTART, kID_SOUND_CARDS_RESTART},
    {PARAM_SOUND_CARDS_RESTART, kPARAM_SOUND_CARDS_RESTART},
    {ID_SUBLEVEL_SOUNDCARDS_GENERIC, kID_SUBLEVEL_SOUNDCARDS_GENERIC},
    {ID_OPEN_SCFREQ, kID_OPEN_SCFREQ},
    {PARAM_INPUT_SampleRate, kPARAM_INPUT_SampleRate},
    {ID_SUBLEVEL_SOUNDCARDS_ASIO, kID_SUBLEVEL_SOUNDCARDS_ASIO},
    {ID_OPEN_ASIO, kID_OPEN_ASIO},
    {NOSAVEPARAM_ASIO_Device, kNOSAVEPARAM_ASIO_Device},
    {PARAM_ASIO_BlockSize, kPARAM_ASIO_BlockSize},
    {PARAM_SoundCardBuffer_Redundancy, kPARAM_SoundCardBuffer_Redundancy},
    {PARAM_ASIO_CONFIG, kPARAM_ASIO_CONFIG},
    {PARAM_ASIO_MARIAN_WORKAROUND, kPARAM_ASIO_MARIAN_WORKAROUND},
    {ID_OPEN_INPUTSOUNDCARD_ASIO, kID_OPEN_INPUTSOUNDCARD_ASIO},
    {PARAM_AsioInput1_1, kPARAM_AsioInput1_1},
    {PARAM_AsioInput1_2, kPARAM_AsioInput1_2},
    {ID_OPEN_SCA_ASIO, kID_OPEN_SCA_ASIO},
    {ID_OPEN_NORMALSOUNDCARD_ASIO, kID_OPEN_NORMALSOUNDCARD_ASIO},
    {ID_OPEN_SCFM_ASIO, kID_OPEN_SCFM_ASIO},
    {ID_OPEN_LATENCY_ASIO, kID_OPEN_LATENCY_ASIO},
    {ID_SUBLEVEL_SOUNDCARDS_INPUT, kID_SUBLEVEL_SOUNDCARDS_INPUT},
    {NOSAVEPARAM_INPUT1_Device, kNOSAVEPARAM_INPUT1_Device},
    {PARAM_INPUT1_URL, kPARAM_INPUT1_URL},
    {ID_OPEN_INPUTSOUNDCARD_LIVEWIRE, kID_OPEN_INPUTSOUNDCARD_LIVEWIRE},
    {PARAM_Input1_LiveWIre_NIC, kPARAM_Input1_LiveWIre_NIC},
    {PARAM_Input1_LiveWire_MaxDelay, kPARAM_Input1_LiveWire_MaxDelay},
    {ID_OPEN_INPUTSOUNDCARD_GAIN, kID_OPEN_INPUTSOUNDCARD_GAIN},
    {PARAM_INPUT1_Gain, kPARAM_INPUT1_Gain},
    {PARAM_INPUT1_Gain_Balance, kPARAM_INPUT1_Gain_Balance},
    {PARAM_TRIPLEAUDIO_select_different_channels, kPARAM_TRIPLEAUDIO_select_different_channels},
    {ID_OPEN_SCFM_SYNC, kID_OPEN_SCFM_SYNC},
    {PARAM_sample_rate_follow_enabled, kPARAM_sample_rate_follow_enabled},
    {PARAM_sample_rate_follow_speed, kPARAM_sample_rate_follow_speed},
    {PARAM_sample_rate_follow_resample_quality, kPARAM_sample_rate_follow_resample_quality},
    {ID_OPEN_INPUTSOUNDCARDTILT, kID_OPEN_INPUTSOUNDCARDTILT},
    {PARAM_inputtilt_on, kPARAM_inputtilt_on},
    {PARAM_inputtilt_rc, kPARAM_inputtilt_rc},
    {PARAM_inputtilt_rc2_link_to_rc, kPARAM_inputtilt_rc2_link_to_rc},
    {PARAM_inputtilt_rc2, kPARAM_inputtilt_rc2},
    {PARAM_inputtilt_fadespeed, kPARAM_inputtilt_fadespeed},
    {ID_OPEN_INPUTSOUNDCARDTILT2, kID_OPEN_INPUTSOUNDCARDTILT2},
    {ID_SUBLEVEL_SOUNDCARDS_SCAINPUT, kID_SUBLEVEL_SOUNDCARDS_SCAINPUT},
    {ID_OPEN_SCA, kID_OPEN_SCA},
    {PARAM_INPUT2_Enabled, kPARAM_INPUT2_Enabled},
    {NOSAVEPARAM_INPUT2_Device, kNOSAVEPARAM_INPUT2_Device},
    {ID_OPEN_SCA_NONSCA, kID_OPEN_SCA_NONSCA},
    {PARAM_INPUT2_ExternalRDS, kPARAM_INPUT2_ExternalRDS},
    {PARAM_INPUT2_AddToInput1, kPARAM_INPUT2_AddToInput1},
    {PARAM_INPUT2_AddToInput1_AsBackup, kPARAM_INPUT2_AddToInput1_AsBackup},
    {PARAM_INPUT2_AddToInput1_AsBackup_Level, kPARAM_INPUT2_AddToInput1_AsBackup_Level},
    {PARAM_INPUT2_AddToInput1_AsBackup_Time, kPARAM_INPUT2_AddToInput1_AsBackup_Time},
    {ID_OPEN_INPUTSOUNDCARD_GAIN2, kID_OPEN_INPUTSOUNDCARD_GAIN},
    {PARAM_INPUT2_Gain, kPARAM_INPUT1_Gain},
    {ID_OPEN_INPUTSOUNDCARDTILT_2, kID_OPEN_INPUTSOUNDCARDTILT},
    {PARAM_inputtilt2_on, kPARAM_inputtilt_on},
    {PARAM_inputtilt2_rc, kPARAM_inputtilt_rc},
    {ID_SUBLEVEL_SOUNDCARDS_NORMAL, kID_SUBLEVEL_SOUNDCARDS_NORMAL},
    {ID_OPEN_NORMALSOUNDCARD, kID_OPEN_NORMALSOUNDCARD_ASIO},
    {PARAM_NORMALOUTPUT_Enabled, kPARAM_NORMALOUTPUT_Enabled},
    {NOSAVEPARAM_NORMALOUTPUT_Device, kNOSAVEPARAM_NORMALOUTPUT_Device},
    {PARAM_DSO_WinampOutput, kPARAM_DSO_WinampOutput},
    {PARAM_NORMALOUTPUT_Volume, kPARAM_NORMALOUTPUT_Volume},
    {PARAM_NORMALOUTPUT_BufferSize, kPARAM_NORMALOUTPUT_BufferSize},
    {ID_OPEN_NORMALSOUNDCARD_RESTART, kID_OPEN_NORMALSOUNDCARD_RESTART},
    {PARAM_NORMALOUTPUT_AutoRestart, kPARAM_NORMALOUTPUT_AutoRestart},
    {PARAM_NORMALOUTPUT_AutoRestart_Below, kPARAM_NORMALOUTPUT_AutoRestart_Below},
    {PARAM_NORMALOUTPUT_AutoRestart_Above, kPARAM_NORMALOUTPUT_AutoRestart_Above},
    {ID_OPEN_SCFM_SYNC2_NORMAL, kID_OPEN_SCFM_SYNC2_NORMAL},
    {PARAM_sample_rate_follow_enabled2_NORMAL, kPARAM_sample_rate_follow_enabled2_NORMAL},
    {PARAM_sample_rate_follow_extraoffset_NORMAL, kPARAM_sample_rate_follow_extraoffset_NORMAL},
    {ID_SUBLEVEL_SOUNDCARDS_FM, kID_SUBLEVEL_SOUNDCARDS_FM},
    {ID_OPEN_SCFM, kID_OPEN_SCFM},
    {PARAM_DSO_Enabled, kPARAM_DSO_Enabled},
    {NOSAVEPARAM_DSO_Device, kNOSAVEPARAM_DSO_Device},
    {PARAM_FMOUTPUT_VLC_SOUT, kPARAM_FMOUTPUT_VLC_SOUT},
    {PARAM_DSO_Volume, kPARAM_DSO_Volume},
    {PARAM_DSO_Volume2_Separate, kPARAM_DSO_Volume2_Separate},
    {PARAM_DSO_Volume2, kPARAM_DSO_Volume2},
    {PARAM_DSO_BufferSize, kPARAM_DSO_BufferSize},
    {ID_OPEN_FMSOUNDCARDTILT2, kID_OPEN_FMSOUNDCARDTILT2},
    {PARAM_fmoutputtilt_tone_on, kPARAM_fmoutputtilt_tone_on},
    {PARAM_fmoutputtilt_tone_freq, kPARAM_fmoutputtilt_tone_freq},
    {ID_OPEN_SCFMTILT, kID_OPEN_SCFMTILT},
    {PARAM_fmoutputtilt_on, kPARAM_fmoutputtilt_on},
    {PARAM_fmoutputtilt_rc, kPARAM_fmoutputtilt_rc},
    {PARAM_fmoutputtilt_rc2_link_to_rc, kPARAM_fmoutputtilt_rc2_link_to_rc},
    {PARAM_fmoutputtilt_rc2, kPARAM_fmoutputtilt_rc2},
    {PARAM_fmoutputtilt_fadespeed, kPARAM_inputtilt_fadespeed},
    {PARAM_fm_calibrate_hightilt_on, kPARAM_fm_calibrate_hightilt_on},
    {PARAM_fm_calibrate_hightilt_rc, kPARAM_fm_calibrate_hightilt_rc},
    {ID_OPEN_SCFM_SYNC2, kID_OPEN_SCFM_SYNC2},
    {PARAM_sample_rate_follow_maxchange, kPARAM_sample_rate_follow_maxchange},
    {PARAM_sample_rate_follow_turbo, kPARAM_sample_rate_follow_turbo},
    {PARAM_sample_rate_follow_extraoffset, kPARAM_sample_rate_follow_extraoffset},
    {ID_OPEN_SCFM_SYNC3, kID_OPEN_SCFM_SYNC3},
    {PARAM_fm_mpx12_sync_on, kPARAM_fm_mpx12_sync_on},
    {PARAM_fm_mpx12_sync_channel, kPARAM_fm_mpx12_sync_channel},
    {PARAM_fm_mpx12_invert, kPARAM_fm_mpx12_invert},
    {PARAM_fm_mpx12_sync_delay, kPARAM_fm_mpx12_sync_delay},
    {ID_OPEN_FMSOUNDCARD_RESTART, kID_OPEN_FMSOUNDCARD_RESTART},
    {ID_OPEN_FMSOUNDCARD_OFFSET, kID_OPEN_FMSOUNDCARD_OFFSET},
    {ID_SUBLEVEL_FM_CALIBRATE, kID_SUBLEVEL_FM_CALIBRATE},
    {ID_SUBLEVEL_SOUNDCARDS_LQLL, kID_SUBLEVEL_SOUNDCARDS_LQLL},
    {ID_OPEN_LATENCY, kID_OPEN_LATENCY},
    {PARAM_LQLL_Enabled, kPARAM_LQLL_Enabled},
    {NOSAVEPARAM_LQLLOUTPUT_Device, kNOSAVEPARAM_LQLLOUTPUT_Device},
    {PARAM_LQLL_Volume, kPARAM_LQLL_Volume},
    {PARAM_QualityLatency_BlockSize_LQLL, kPARAM_QualityLatency_BlockSize_LQLL},
    {PARAM_QualityLatency_Quality2_LQLL, kPARAM_QualityLatency_Quality2_LQLL},
    {PARAM_LQLL_BufferSize, kPARAM_LQLL_BufferSize},
    {ID_SUBLEVEL_SOUNDCARDS_SELFTEST, kID_SUBLEVEL_SOUNDCARDS_SELFTEST},
    {ID_SUBLEVEL_STREAMOUTPUT, kID_SUBLEVEL_STREAMOUTPUT},
    {ID_OPEN_STREAMOUTPUT, kID_OPEN_STREAMOUTPUT},
    {PARAM_STREAMOUTPUT_Via, kPARAM_STREAMOUTPUT_Via},
    {PARAM_STREAMOUTPUT_Enabled, kPARAM_STREAMOUTPUT_Enabled},
    {PARAM_STREAMOUTPUT_Volume, kPARAM_STREAMOUTPUT_Volume},
    {PARAM_STREAMOUTPUT_Mp3Bitrate, kPARAM_STREAMOUTPUT_Mp3Bitrate},
    {PARAM_STREAMOUTPUT_Mp3BitrateVariable, kPARAM_STREAMOUTPUT_Mp3BitrateVariable},
    {PARAM_STREAMOUTPUT_Mp3BitrateMax, kPARAM_STREAMOUTPUT_Mp3BitrateMax},
    {PARAM_STREAMOUTPUT_VorbisQuality, kPARAM_STREAMOUTPUT_VorbisQuality},
    {ID_SUBLEVEL_KSTR, kID_SUBLEVEL_KSTR},
    {PARAM_KSTR_Encoder_Enabled, kPARAM_KSTR_Encoder_Enabled},
    {PARAM_KSTR_Bitrate_V0, kPARAM_KSTR_Bitrate_V0},
    {PARAM_KSTR_ResetInterval, kPARAM_KSTR_ResetInterval},
    {PARAM_KSTR_RedundancyPacketDelay, kPARAM_KSTR_RedundancyPacketDelay},
    {PARAM_KSTR_RedundancyPacketOverhead, kPARAM_KSTR_RedundancyPacketOverhead},
    {PARAM_KSTR_TRPMaxBytesPerSecond, kPARAM_KSTR_TRPMaxBytesPerSecond},
    {ID_OPEN_KSTR_SECURITY, kID_OPEN_KSTR_SECURITY},
    {PARAM_KSTR_PasswordProtectStream, kPARAM_KSTR_PasswordProtectStream},
    {PARAM_KSTR_Key, kPARAM_KSTR_Key},
    {NOSAVEPARAM_KSTR_Password, kNOSAVEPARAM_KSTR_Password},
    {NOSAVEPARAM_KSTR_Password_Apply, kNOSAVEPARAM_KSTR_Password_Apply},
    {NOSAVEPARAM_KSTR_Hash, kNOSAVEPARAM_KSTR_Hash},
    {NOSAVEPARAM_KSTR_Hash_Apply, kNOSAVEPARAM_KSTR_Hash_Apply},
    {ID_OPEN_KSTR, kID_OPEN_KSTR},
    {PARAM_KSTR_Enabled_0, kPARAM_KSTR_Enabled_0},
    {PARAM_KSTR_IP_0, kPARAM_KSTR_IP_0},
    {PARAM_KSTR_Port_0, kPARAM_KSTR_Port_0},
    {PARAM_KSTR_Interface_0, kPARAM_KSTR_Interface_0},
    {ID_OPEN_KSTR_SETTINGS_GPS, kID_OPEN_KSTR_SETTINGS_GPS},
    {PARAM_KSTR_gps_stamping_enabled, kPARAM_KSTR_gps_stamping_enabled},
    {PARAM_KSTR_GpsNmeaDeviceSelection, kPARAM_KSTR_GpsNmeaDeviceSelection},
    {PARAM_KSTR_GpsNmeaDeviceName, kPARAM_KSTR_GpsNmeaDeviceName},
    {ID_OPEN_KANTAR, kID_OPEN_KANTAR},
    {PARAM_Kantar_on, kPARAM_Kantar_on},
    {PARAM_Kantar_Channel, kPARAM_Kantar_Channel},
    {PARAM_Kantar_Channel1, kPARAM_Kantar_Channel1},
    {NOPARAM_Kantar_Version, kNOPARAM_Kantar_Version},
    {ID_Kantar_samples, kID_Kantar_samples},
    {ID_Kantar_samples1, kID_Kantar_samples1},
    {ID_OPEN_NIELSEN, kID_OPEN_NIELSEN},
    {ID_OPEN_INTRASONICS, kID_OPEN_INTRASONICS},
    {ID_SUBLEVEL_FM, kID_SUBLEVEL_FM},
    {PARAM_SpikeProtection_preemphasize_on_FM, kPARAM_SpikeProtection_preemphasize_on_FM},
    {PARAM_SpikeProtection_preemphasize_emphasis_FM, kPARAM_SpikeProtection_preemphasize_emphasis_FM},
    {PARAM_FM_Enabled, kPARAM_FM_Enabled},
    {PARAM_FM_LowpassFilterFrequency_Enabled, kPARAM_FM_LowpassFilterFrequency_Enabled},
    {PARAM_FM_LowpassFilterFrequency, kPARAM_FM_LowpassFilterFrequency},
    {ID_OPEN_FMPREEMP, kID_OPEN_FMPREEMP},
    {PARAM_FM_PreemphasisEnabled, kPARAM_FM_PreemphasisEnabled},
    {PARAM_FM_PreemphasisTime, kPARAM_FM_PreemphasisTime},
    {PARAM_FM_PreemphasizeOutput, kPARAM_FM_PreemphasizeOutput},
    {PARAM_FM_NonLinearDeemphasis, kPARAM_FM_NonLinearDeemphasis},
    {ID_OPEN_RF1, kID_OPEN_RF1},
    {ID_OPEN_FMSTEREO, kID_OPEN_FMSTEREO},
    {PARAM_FM_StereoEncoder, kPARAM_FM_StereoEncoder},
    {PARAM_FM_PilotVolume, kPARAM_FM_PilotVolume},
    {PARAM_FM_StereoEncoder_Polar, kPARAM_FM_StereoEncoder_Polar},
    {ID_OPEN_FMRDS1, kID_OPEN_FMRDS1},
    {PARAM_FM_RdsEncoder, kPARAM_FM_RdsEncoder},
    {PARAM_FM_RdsVolume, kPARAM_FM_RdsVolume},
    {PARAM_FM_RdsEncoderQuadrature, kPARAM_FM_RdsEncoderQuadrature},
    {ID_OPEN_FMDRIVE, kID_OPEN_FMDRIVE},
    {PARAM_FM_overdrive_volume, kPARAM_FM_overdrive_volume},
    {PARAM_FM_MPX_oversampling, kPARAM_FM_MPX_oversampling},
    {PARAM_always_encode_for_high_sample_rate, kPARAM_always_encode_for_high_sample_rate},
    {ID_SUBLEVEL_FM_SCA, kID_SUBLEVEL_FM_SCA},
    {ID_OPEN_FMSCA, kID_OPEN_FMSCA},
    {PARAM_FM_Sca1On, kPARAM_FM_Sca1On},
    {PARAM_FM_Sca2On, kPARAM_FM_Sca2On},
    {PARAM_FM_Sca1Volume, kPARAM_FM_Sca1Volume},
    {PARAM_FM_Sca2Volume, kPARAM_FM_Sca2Volume},
    {PARAM_FM_Sca1Frequency, kPARAM_FM_Sca1Frequency},
    {PARAM_FM_Sca2Frequency, kPARAM_FM_Sca2Frequency},
    {PARAM_FM_ScaLowpass, kPARAM_FM_ScaLowpass},
    {ID_SUBLEVEL_FM_BS412, kID_SUBLEVEL_FM_BS412},
    {ID_OPEN_412_GEN, kID_OPEN_412_GEN},
    {PARAM_bs412_on, kPARAM_bs412_on},
    {ID_OPEN_412_AMP, kID_OPEN_412_AMP},
    {PARAM_bs412_amplification, kPARAM_bs412_amplification},
    {ID_OPEN_412_TARGET, kID_OPEN_412_TARGET},
    {PARAM_bs412_target_level, kPARAM_bs412_target_level},
    {PARAM_bs412_maxdev, kPARAM_bs412_maxdev},
    {ID_OPEN_412_COMPRESS, kID_OPEN_412_COMPRESS},
    {PARAM_bs412_power_push, kPARAM_bs412_power_push},
    {PARAM_bs412_compr_upspeed, kPARAM_bs412_compr_upspeed},
    {PARAM_bs412_compr_downspeed, kPARAM_bs412_compr_downspeed},
    {PARAM_bs412_remove_remaining_peaks_above, kPARAM_bs412_remove_remaining_peaks_above},
    {ID_OPEN_412_SLOW, kID_OPEN_412_SLOW},
    {PARAM_bs412_drop_power, kPARAM_bs412_drop_power},
    {PARAM_bs412_smart_deesser, kPARAM_bs412_smart_deesser},
    {PARAM_bs412_smart_debasser, kPARAM_bs412_smart_debasser},
    {PARAM_bs412_smart_debasser_pump, kPARAM_bs412_smart_debasser_pump},
    {ID_OPEN_412_HEADROOM, kID_OPEN_412_HEADROOM},
    {PARAM_bs412_headroom, kPARAM_bs412_headroom},
    {ID_SUBLEVEL_LOUDNESS_DAZURE2, kID_SUBLEVEL_LOUDNESS_DAZURE2},
    {PARAM_clipper_dazuremask, kPARAM_clipper_dazuremask},
    {PARAM_clipper_dazuremask_loosen, kPARAM_clipper_dazuremask_loosen},
    {PARAM_dazure_move_mask_up, kPARAM_dazure_move_mask_up},
    {PARAM_dazure_audioquality, kPARAM_dazure_audioquality},
    {PARAM_dazure_UseArea, kPARAM_dazure_UseArea},
    {PARAM_dazuremask_before902_legacy_mode, kPARAM_dazuremask_before902_legacy_mode},
    {PARAM_dazuremask_final_strict_filter, kPARAM_dazuremask_final_strict_filter},
    {ID_OPEN_CLIPDAZURE2, kID_OPEN_CLIPDAZURE2},
    {ID_OPEN_DAZURE_CPU2, kID_OPEN_DAZURE_CPU2},
    {ID_OPEN_RF2, kID_OPEN_RF1},
    {ID_SUBLEVEL_LOUDNESS_COMPOSITE, kID_SUBLEVEL_LOUDNESS_COMPOSITE},
    {ID_OPEN_COMPOSITE, kID_OPEN_COMPOSITE},
    {PARAM_composite_clipper_on, kPARAM_composite_clipper_on},
    {PARAM_Loudness_composite, kPARAM_Loudness_composite},
    {PARAM_new_clip_method_mirror_varn, kPARAM_new_clip_method_mirror_varn},
    {PARAM_clipper_quality_composite_varn, kPARAM_clipper_quality_composite_varn},
    {PARAM_clipper_quality_composite_varn_reps_upsampled, kPARAM_clipper_quality_composite_varn_reps_upsampled},
    {PARAM_clipper_quality_composite, kPARAM_clipper_quality_composite},
    {PARAM_composite_clipper_normal_also, kPARAM_composite_clipper_normal_also},
    {PARAM_composite_clipper_normal_also_level, kPARAM_composite_clipper_normal_also_level},
    {PARAM_composite_low_frequencies_traditional_method, kPARAM_composite_low_frequencies_traditional_method},
    {PARAM_preclip_oversample_x16, kPARAM_preclip_oversample_x16},
    {PARAM_composite_ssb_on, kPARAM_composite_ssb_on},
    {PARAM_composite_ssb_type, kPARAM_composite_ssb_type},
    {PARAM_multipath_clipper_on, kPARAM_multipath_clipper_on},
    {PARAM_multipath_clipper, kPARAM_multipath_clipper},
    {ID_OPEN_ALLOWQUADRATURE, kID_OPEN_ALLOWQUADRATURE},
    {PARAM_composite_add_quadrature, kPARAM_composite_add_quadrature},
    {PARAM_composite_add_quadrature_steps, kPARAM_composite_add_quadrature_steps},
    {PARAM_composite_add_quadrature_cliplevel, kPARAM_composite_add_quadrature_cliplevel},
    {ID_OPEN_MULTIPATH_STEREO, kID_OPEN_MULTIPATH_STEREO},
    {ID_SUBLEVEL_FM_RDS, kID_SUBLEVEL_FM_RDS},
    {ID_OPEN_FMRDS, kID_OPEN_FMRDS},
    {PARAM_FM_RDS_PI, kPARAM_FM_RDS_PI},
    {NOSAVEPARAM_RdsPS, kNOSAVEPARAM_RdsPS},
    {PARAM_FM_RDS_DecodeLatin, kPARAM_FM_RDS_DecodeLatin},
    {PARAM_FM_RDS_RadioTextEnabled, kPARAM_FM_RDS_RadioTextEnabled},
    {NOSAVEPARAM_RdsRadioText, kNOSAVEPARAM_RdsRadioText},
    {PARAM_FM_RDS_PTY, kPARAM_FM_RDS_PTY},
    {PARAM_FM_RDS_DynamicPTY, kPARAM_FM_RDS_DynamicPTY},
    {PARAM_FM_RDS_PTYNEnabled, kPARAM_FM_RDS_PTYNEnabled},
    {NOSAVEPARAM_RdsPtynText, kNOSAVEPARAM_RdsPtynText},
    {PARAM_FM_RDS_TP, kPARAM_FM_RDS_TP},
    {PARAM_FM_RDS_TA, kPARAM_FM_RDS_TA},
    {PARAM_FM_RDS_TA_TIMEOUT_ON, kPARAM_FM_RDS_TA_TIMEOUT_ON},
    {PARAM_FM_RDS_TA_TIMEOUT_VALUE, kPARAM_FM_RDS_TA_TIMEOUT_VALUE},
    {PARAM_FM_RDS_TA_DISPLAY, kPARAM_FM_RDS_TA_DISPLAY},
    {PARAM_FM_RDS_Music, kPARAM_FM_RDS_Music},
    {PARAM_FM_RDS_ArtificialHead, kPARAM_FM_RDS_ArtificialHead},
    {PARAM_FM_RDS_Compressed, kPARAM_FM_RDS_Compressed},
    {PARAM_FM_RDS_ClockTimeEnabled, kPARAM_FM_RDS_ClockTimeEnabled},
    {NOSAVEPARAM_UECP_CONNECTED, kNOSAVEPARAM_UECP_CONNECTED},
    {ID_OPEN_FMRDSADVANCED, kID_OPEN_FMRDSADVANCED},
    {PARAM_FM_RDS_Advanced, kPARAM_FM_RDS_Advanced},
    {PARAM_FM_RDS_ECC_ON, kPARAM_FM_RDS_ECC_ON},
    {PARAM_FM_RDS_ECC, kPARAM_FM_RDS_ECC},
    {PARAM_FM_RDS_LAN_ON, kPARAM_FM_RDS_LAN_ON},
    {PARAM_FM_RDS_LAN, kPARAM_FM_RDS_LAN},
    {PARAM_FM_RDS_EWS_ON, kPARAM_FM_RDS_EWS_ON},
    {PARAM_FM_RDS_EWS, kPARAM_FM_RDS_EWS},
    {PARAM_FM_RDS_PIN_ON, kPARAM_FM_RDS_PIN_ON},
    {PARAM_FM_RDS_PIN_DAY, kPARAM_FM_RDS_PIN_DAY},
    {PARAM_FM_RDS_PIN_HOUR, kPARAM_FM_RDS_PIN_HOUR},
    {PARAM_FM_RDS_PIN_MINUTE, kPARAM_FM_RDS_PIN_MINUTE},
    {PARAM_FM_RDS_GS_ON, kPARAM_FM_RDS_GS_ON},
    {PARAM_FM_RDS_GS, kPARAM_FM_RDS_GS},
    {PARAM_FM_RDS_EXGS, kPARAM_FM_RDS_EXGS},
    {ID_SUBLEVEL_RDS_AF, kID_SUBLEVEL_RDS_AF},
    {ID_OPEN_RDS_AF_AB, kID_OPEN_RDS_AF_AB},
    {PARAM_FM_RDS_AFAB, kPARAM_FM_RDS_AFAB},
    {ID_OPEN_RDS_AF_A_FREQS, kID_OPEN_RDS_AF_A_FREQS},
    {PARAM_FM_RDS_AltFreq1, kPARAM_FM_RDS_AltFreq1},
    {ID_OPEN_RDS_AF_B_MYFREQ, kID_OPEN_RDS_AF_B_MYFREQ},
    {PARAM_FM_RDS_AFB_TUNINGFREQ, kPARAM_FM_RDS_AFB_TUNINGFREQ},
    {NOSAVEPARAM_Rds_AFBMULTIPLE_STRING_MAIN_0, kPARAM_FM_RDS_AFB_TUNINGFREQ},
    {ID_SUBLEVEL_RDS_AF_B_SAME, kID_SUBLEVEL_RDS_AF_B_SAME},
    {ID_OPEN_RDS_AF_B_SAME, kID_OPEN_RDS_AF_B_SAME},
    {ID_SUBLEVEL_RDS_AF_B_LOCAL, kID_SUBLEVEL_RDS_AF_B_LOCAL},
    {ID_OPEN_RDS_AF_B_LOCAL, kID_OPEN_RDS_AF_B_LOCAL},
    {ID_SUBLEVEL_RDS_AF_B_MULTIPLE, kID_SUBLEVEL_RDS_AF_B_MULTIPLE},
    {ID_OPEN_RDS_AF_B_MULTIPLE, kID_OPEN_RDS_AF_B_MULTIPLE},
    {NOSAVEPARAM_Rds_AFBMULTIPLE_STRING_SAME_0, kNOSAVEPARAM_Rds_AFBMULTIPLE_STRING_SAME_0},
    {NOSAVEPARAM_Rds_AFBMULTIPLE_STRING_REGIONAL_0, kNOSAVEPARAM_Rds_AFBMULTIPLE_STRING_REGIONAL_0},
    {ID_SUBLEVEL_GLOBAL_EON, kID_SUBLEVEL_GLOBAL_EON},
    {ID_OPEN_UECP_EONPSNSELECT, kID_OPEN_UECP_EONPSNSELECT},
    {PARAM_UECP_EonPsnSelection_on, kPARAM_UECP_EonPsnSelection_on},
    {PARAM_UECP_EonFilterOnPSN, kPARAM_UECP_EonFilterOnPSN},
    {PARAM_UECP_EonOn_S000, kPARAM_UECP_EonOn_S000},
    {PARAM_UECP_EonPsnSelection_S000, kPARAM_UECP_EonPsnSelection_S000},
    {PARAM_UECP_EonPsnPi_S000, kPARAM_UECP_EonPsnPi_S000},
    {PARAM_UECP_EonPsnPs_S000, kPARAM_UECP_EonPsnPs_S000},
    {PARAM_UECP_EonPsnPty_S000, kPARAM_UECP_EonPsnPty_S000},
    {PARAM_PSN_SendPIN_S000, kPARAM_PSN_SendPIN_S000},
    {PARAM_UECP_EonPsnPin_S000, kPARAM_UECP_EonPsnPin_S000},
    {PARAM_UECP_EonPsnTp_S000, kPARAM_UECP_EonPsnTp_S000},
    {PARAM_UECP_EonPsnTa_S000, kPARAM_UECP_EonPsnTa_S000},
    {PARAM_PSN_SendLinkage_S000, kPARAM_PSN_SendLinkage_S000},
    {PARAM_UECP_EonPsnLink_S000, kPARAM_UECP_EonPsnLink_S000},
    {PARAM_UECP_EonPsnAf_S000, kPARAM_UECP_EonPsnAf_S000},
    {PARAM_PSN_SendBurst14B_S000, kPARAM_PSN_SendBurst14B_S000},
    {ID_SUBLEVEL_GLOBAL_UECP, kID_SUBLEVEL_GLOBAL_UECP},
    {PARAM_UECP_Enable, kPARAM_UECP_Enable},
    {PARAM_UECP_Mode, kPARAM_UECP_Mode},
    {PARAM_UECP_TCPUDP, kPARAM_UECP_TCPUDP},
    {PARAM_UECP_Port, kPARAM_UECP_Port},
    {NOSAVEPARAM_UECP_COUNT, kNOSAVEPARAM_UECP_COUNT},
    {ID_OPEN_UECP_SPECIFIC, kID_OPEN_UECP_SPECIFIC},
    {PARAM_UECP_Specific, kPARAM_UECP_Specific},
    {PARAM_UECP_SFilter0, kPARAM_UECP_SFilter0},
    {PARAM_UECP_SiteAddress, kPARAM_UECP_SiteAddress},
    {PARAM_UECP_EncoderAddress, kPARAM_UECP_EncoderAddress},
    {PARAM_UECP_DSN, kPARAM_UECP_DSN},
    {PARAM_UECP_PSN, kPARAM_UECP_PSN},
    {PARAM_UECP_UseStandardRdsSettingsWhenClosed, kPARAM_UECP_UseStandardRdsSettingsWhenClosed},
    {ID_SUBLEVEL_RDS_GROUPCOUNT, kID_SUBLEVEL_RDS_GROUPCOUNT},
    {ID_SUBLEVEL_AM, kID_SUBLEVEL_AM},
    {ID_OPEN_GENCOM_AM, kID_OPEN_GENCOM_AM},
    {PARAM_AM_LowpassFilterFrequency_Enabled, kPARAM_AM_LowpassFilterFrequency_Enabled},
    {PARAM_AM_LowpassFilterFrequency, kPARAM_AM_LowpassFilterFrequency},
    {ID_OPEN_GENCOM_AM3, kID_OPEN_GENCOM_AM3},
    {PARAM_AM_Preemphasis, kPARAM_AM_Preemphasis},
    {PARAM_AM_Preemphasize_output, kPARAM_AM_Preemphasize_output},
    {ID_OPEN_GENCOM_AM4, kID_OPEN_GENCOM_AM4},
    {PARAM_AM_Downmix, kPARAM_AM_Downmix},
    {PARAM_AM_Stereo, kPARAM_AM_Stereo},
    {ID_OPEN_GENCOM_AM2, kID_OPEN_GENCOM_AM2},
    {PARAM_AM_AsymmetryEnabled, kPARAM_AM_AsymmetryEnabled},
    {PARAM_AM_AsymmetryDirection, kPARAM_AM_AsymmetryDirection},
    {PARAM_AM_AsymmetryStrength, kPARAM_AM_AsymmetryStrength},
    {PARAM_AM_Asymmetry_AlsoForFM, kPARAM_AM_Asymmetry_AlsoForFM},
    {ID_SUBLEVEL_TOP3, kID_SUBLEVEL_TOP3},
    {ID_SUBLEVEL_TOP3A, kID_SUBLEVEL_TOP3A},
    {ID_SUBLEVEL_VURU, kID_SUBLEVEL_VURU},
    {ID_OPEN_VURU, kID_OPEN_VURU},
    {PARAM_VURU_InputSelection, kPARAM_VURU_InputSelection},
    {PARAM_VURU_OutputLevel, kPARAM_VURU_OutputLevel},
    {ID_SUBLEVEL_PNR_MIC, kID_SUBLEVEL_PNR_MIC},
    {ID_SUBLEVEL_NOISE_MIC, kID_SUBLEVEL_NOISE_MIC},
    {ID_SUBLEVEL_AGC_MIC, kID_SUBLEVEL_AGC_MIC},
    {ID_SUBLEVEL_MULTIBAND3_MIC, kID_SUBLEVEL_MULTIBAND3_MIC},
    {ID_SUBLEVEL_SINGLEBAND2_MIC, kID_SUBLEVEL_SINGLEBAND2_MIC},
    {ID_SUBLEVEL_TOP1, kID_SUBLEVEL_TOP1},
    {ID_SUBLEVEL_PNR, kID_SUBLEVEL_PNR},
    {ID_OPEN_PNR, kID_OPEN_PNR},
    {PARAM_pnr_on, kPARAM_pnr_on},
    {PARAM_pnr_after_virivuzed, kPARAM_pnr_after_virivuzed},
    {PARAM_pnr_min_multiplier, kPARAM_pnr_min_multiplier},
    {PARAM_pnr_avg_multiplier, kPARAM_pnr_avg_multiplier},
    {PARAM_pnr_sigma_multiplier, kPARAM_pnr_sigma_multiplier},
    {PARAM_pnr_sigma_steepness, kPARAM_pnr_sigma_steepness},
    {ID_OPEN_PNR_ANALYSIS, kID_OPEN_PNR_ANALYSIS},
    {PARAM_pnr_analysis_ignore_lowest_values, kPARAM_pnr_analysis_ignore_lowest_values},
    {PARAM_pnr_analysis_ignore_highest_values, kPARAM_pnr_analysis_ignore_highest_values},
    {PARAM_analysis_collect_data, kPARAM_analysis_collect_data},
    {PARAM_PNR_RESET, kPARAM_PNR_RESET},
    {ID_OPEN_PNR_CONTINUOUS, kID_OPEN_PNR_CONTINUOUS},
    {PARAM_pnr_continuous_learning, kPARAM_pnr_continuous_learning},
    {PARAM_pnr_continuous_learning_time, kPARAM_pnr_continuous_learning_time},
    {ID_SUBLEVEL_VIRIVUZED, kID_SUBLEVEL_VIRIVUZED},
    {ID_OPEN_DECLIPMAIN, kID_OPEN_DECLIPMAIN},
    {PARAM_virivuzed_on, kPARAM_virivuzed_on},
    {ID_SUBLEVEL_VIRIVUZED_TYPE, kID_SUBLEVEL_VIRIVUZED_TYPE},
    {ID_OPEN_DECLIPANALOG, kID_OPEN_DECLIPANALOG},
    {PARAM_virivuzed_analog_input, kPARAM_virivuzed_analog_input},
    {ID_OPEN_DECLIPMP3, kID_OPEN_DECLIPMP3},
    {PARAM_virivuzed_mp3, kPARAM_virivuzed_mp3},
    {PARAM_virivuzed_mp3_margin_samples, kPARAM_virivuzed_mp3_margin_samples},
    {PARAM_virivuzed_mp3_margin, kPARAM_virivuzed_mp3_margin},
    {ID_OPEN_DECLIPTILT, kID_OPEN_DECLIPTILT},
    {PARAM_tilt_level_detection, kPARAM_tilt_level_detection},
    {PARAM_only_declip_if_tilt_found, kPARAM_only_declip_if_tilt_found},
    {PARAM_default_center_tilt, kPARAM_default_center_tilt},
    {PARAM_tilt_minimum_level, kPARAM_tilt_minimum_level},
    {PARAM_tilt_maximum_level, kPARAM_tilt_maximum_level},
    {PARAM_tilt_maximum_motion, kPARAM_tilt_maximum_motion},
    {ID_SUBLEVEL_VIRIVUZED_RESTORATION, kID_SUBLEVEL_VIRIVUZED_RESTORATION},
    {ID_OPEN_DECLIPSETTINGS, kID_OPEN_DECLIPSETTINGS},
    {PARAM_virivuzed_stepreduction, kPARAM_virivuzed_stepreduction},
    {PARAM_virivuzed_quality, kPARAM_virivuzed_quality},
    {PARAM_virivuzed_maxdistortion, kPARAM_virivuzed_maxdistortion},
    {ID_OPEN_DECLIPMAX, kID_OPEN_DECLIPMAX},
    {PARAM_virivuzed_do_not_allow_peaks_to_become_lower, kPARAM_virivuzed_do_not_allow_peaks_to_become_lower},
    {PARAM_virivuzed_max_restored_peak, kPARAM_virivuzed_max_restored_peak},
    {ID_SUBLEVEL_VIRIVUZED_DETECTION, kID_SUBLEVEL_VIRIVUZED_DETECTION},
    {ID_OPEN_DECLIPDETECT, kID_OPEN_DECLIPDETECT},
    {PARAM_declipping_do_not_declip_if_not_needed_strength, kPARAM_declipping_do_not_declip_if_not_needed_strength},
    {PARAM_declipping_do_not_declip_if_not_needed_strength_more, kPARAM_declipping_do_not_declip_if_not_needed_strength_more},
    {PARAM_declip_margin_definitely, kPARAM_declip_margin_definitely},
    {PARAM_declip_margin_likely, kPARAM_declip_margin_likely},
    {PARAM_dynamically_adjust_likely, kPARAM_dynamically_adjust_likely},
    {PARAM_declip_margin_maybe, kPARAM_declip_margin_maybe},
    {PARAM_dynamically_adjust_maybe, kPARAM_dynamically_adjust_maybe},
    {PARAM_not_clipped_if_below, kPARAM_not_clipped_if_below},
    {PARAM_straight_line_margin, kPARAM_straight_line_margin},
    {PARAM_clipped_if_below_short_term_margin_on, kPARAM_clipped_if_below_short_term_margin_on},
    {PARAM_clipped_if_below_short_term_margin, kPARAM_clipped_if_below_short_term_margin},
    {PARAM_percentage_of_samples_in_history_to_remove, kPARAM_percentage_of_samples_in_history_to_remove},
    {PARAM_percentage_of_samples_in_history_to_remove_short, kPARAM_percentage_of_samples_in_history_to_remove_short},
    {PARAM_declip_if, kPARAM_declip_if},
    {PARAM_declip_if_long_margin, kPARAM_declip_if_long_margin},
    {PARAM_histogram_clipping_must_be_symmetrical, kPARAM_histogram_clipping_must_be_symmetrical},
    {ID_SUBLEVEL_VIRIVUZED_VEIL, kID_SUBLEVEL_VIRIVUZED_VEIL},
    {ID_OPEN_DECLIPVEIL, kID_OPEN_DECLIPVEIL},
    {PARAM_veil_normal_downspeed_dB_ms, kPARAM_veil_normal_downspeed_dB_ms},
    {PARAM_veil_after_spike_downspeed_dB_ms, kPARAM_veil_after_spike_downspeed_dB_ms},
    {PARAM_veil_downspeed_reduction_time_ms, kPARAM_veil_downspeed_reduction_time_ms},
    {PARAM_veil_margin, kPARAM_veil_margin},
    {ID_SUBLEVEL_DEQUANTIZER, kID_SUBLEVEL_DEQUANTIZER},
    {PARAM_dequantizer_on, kPARAM_dequantizer_on},
    {PARAM_dequantizer_bits, kPARAM_dequantizer_bits},
    {ID_OPEN_DEQUANTSETTINGS, kID_OPEN_DEQUANTSETTINGS},
    {PARAM_dequantizer_maximum_reduction_multiplier, kPARAM_dequantizer_maximum_reduction_multiplier},
    {PARAM_dequanter_sizes, kPARAM_dequanter_sizes},
    {ID_SUBLEVEL_DELOSSIFIER, kID_SUBLEVEL_DELOSSIFIER},
    {PARAM_DelossifierEnabled, kPARAM_DelossifierEnabled},
    {ID_OPEN_DELOSSIFIER_PRERINGING, kID_OPEN_DELOSSIFIER_PRERINGING},
    {PARAM_Delossifier_PreringingKiller_Enabled, kPARAM_Delossifier_PreringingKiller_Enabled},
    {PARAM_Delossifier_PreringingKiller_Diff, kPARAM_Delossifier_PreringingKiller_Diff},
    {PARAM_Delossifier_volume_effect_strength, kPARAM_Delossifier_volume_effect_strength},
    {PARAM_DelossifierTestLeftOnly, kPARAM_DelossifierTestLeftOnly},
    {ID_OPEN_DELOSSIFIERSPECTRAL, kID_OPEN_DELOSSIFIERSPECTRAL},
    {PARAM_Delossifier_SpectralHole_On, kPARAM_Delossifier_SpectralHole_On},
    {PARAM_Delossifier_SpectralHole_Threshold, kPARAM_Delossifier_SpectralHole_Threshold},
    {PARAM_Delossifier_SpectralHole_SPECTRAL_detect_mp3, kPARAM_Delossifier_SpectralHole_SPECTRAL_detect_mp3},
    {PARAM_Delossifier_SpectralHole_background_noise, kPARAM_Delossifier_SpectralHole_background_noise},
    {PARAM_Delossifier_SpectralHole_start_at_freq_2, kPARAM_Delossifier_SpectralHole_start_at_freq_2},
    {PARAM_Delossifier_SpectralHole_reconstruct_top_nearby, kPARAM_Delossifier_SpectralHole_reconstruct_top_nearby},
    {PARAM_Delossifier_SpectralHole_reconstruct_top_nearby_slow_up, kPARAM_Delossifier_SpectralHole_reconstruct_top_nearby_slow_up},
    {ID_MP3HOLE_MAIN_INSPECTRUM, kID_MP3HOLE_MAIN_INSPECTRUM},
    {PARAM_Delossifier_SpectralHole_ShowHistograms, kPARAM_Delossifier_SpectralHole_ShowHistograms},
    {ID_MP3HOLE_MAIN_OUTSPECTRUM, kID_MP3HOLE_MAIN_OUTSPECTRUM},
    {ID_SUBLEVEL_NOISE, kID_SUBLEVEL_NOISE},
    {ID_OPEN_NOISEGATEMAIN, kID_OPEN_NOISEGATEMAIN},
    {PARAM_NoiseEnabled, kPARAM_NoiseEnabled},
    {PARAM_NoiseLevel, kPARAM_NoiseLevel},
    {ID_OPEN_NOISEGATELEVELBAND, kID_OPEN_NOISEGATELEVELBAND},
    {PARAM_NoiseGate_Band1, kPARAM_NoiseGate_Band1},
    {ID_OPEN_FMHISSMAIN, kID_OPEN_FMHISSMAIN},
    {PARAM_FmHiss_on, kPARAM_FmHiss_on},
    {PARAM_FmHiss_measure_median_pos, kPARAM_FmHiss_measure_median_pos},
    {PARAM_FmHiss_measure_max_multiplier, kPARAM_FmHiss_measure_max_multiplier},
    {PARAM_FmHiss_fm_reduce, kPARAM_FmHiss_fm_reduce},
    {PARAM_FmHiss_fm_delay, kPARAM_FmHiss_fm_delay},
    {PARAM_FmHiss_fm_delay_median, kPARAM_FmHiss_fm_delay_median},
    {ID_SUBLEVEL_STEREO_AZIMUTH, kID_SUBLEVEL_STEREO_AZIMUTH},
    {PARAM_StereoAzimuth_Enabled, kPARAM_StereoAzimuth_Enabled},
    {PARAM_StereoLimitAzimuth, kPARAM_StereoLimitAzimuth},
    {PARAM_StereoAzimuthChangeSpeed, kPARAM_StereoAzimuthChangeSpeed},
    {PARAM_PreAmp, kPARAM_PreAmp},
    {PARAM_PostAmp, kPARAM_PostAmp},
    {PARAM_PostAmpLimit, kPARAM_PostAmpLimit},
    {ID_QUICK_SETUP0, kID_QUICK_SETUP0},
    {PARAM_QUICK_ExtraLoudness, kPARAM_QUICK_ExtraLoudness},
    {ID_QUICK_SETUP1, kID_QUICK_SETUP1},
    {PARAM_QUICK_Aggressiveness, kPARAM_QUICK_Aggressiveness},
    {PARAM_QUICK_Density, kPARAM_QUICK_Density},
    {ID_QUICK_SETUP2, kID_QUICK_SETUP2},
    {PARAM_QUICK_Bass_Density, kPARAM_QUICK_Bass_Density},
    {PARAM_QUICK_Bass_BandMix, kPARAM_QUICK_Bass_BandMix},
    {PARAM_QUICK_BIYF, kPARAM_QUICK_BIYF},
    {PARAM_QUICK_Mids_Density, kPARAM_QUICK_Mids_Density},
    {PARAM_QUICK_Mids_BandMix, kPARAM_QUICK_Mids_BandMix},
    {PARAM_QUICK_Presence_Density, kPARAM_QUICK_Presence_Density},
    {PARAM_QUICK_Presence_BandMix, kPARAM_QUICK_Presence_BandMix},
    {PARAM_QUICK_Highs_Density, kPARAM_QUICK_Highs_Density},
    {PARAM_QUICK_Highs_BandMix, kPARAM_QUICK_Highs_BandMix},
    {ID_OPEN_INPUT2, kID_OPEN_INPUT2},
    {ID_SUBLEVEL_NATURALYDYNAMICS3, kID_SUBLEVEL_NATURALYDYNAMICS3},
    {ID_NATURALDYNAMICS_MAIN, kID_NATURALDYNAMICS_MAIN},
    {PARAM_NATURALDYNAMICS_On, kPARAM_NATURALDYNAMICS_On},
    {PARAM_Expander_Multiplier_total, kPARAM_Expander_Multiplier_total},
    {PARAM_NATURALDYNAMICS_Bands, kPARAM_NATURALDYNAMICS_Bands},
    {ID_OPEN_NATURALDYNAMICS_COUPLING, kID_OPEN_NATURALDYNAMICS_COUPLING},
    {PARAM_NATURALDYNAMICS_band_coupling, kPARAM_NATURALDYNAMICS_band_coupling},
    {PARAM_NATURALDYNAMICS_loosen_lowest, kPARAM_NATURALDYNAMICS_loosen_lowest},
    {PARAM_NATURALDYNAMICS_loosen_highest, kPARAM_NATURALDYNAMICS_loosen_highest},
    {ID_OPEN_NATURALDYNAMICS_FLATNESS, kID_OPEN_NATURALDYNAMICS_FLATNESS},
    {PARAM_NATURALDYNAMICS_wavessquared, kPARAM_NATURALDYNAMICS_wavessquared},
    {PARAM_NATURALDYNAMICS_flat_frequency_response, kPARAM_NATURALDYNAMICS_flat_frequency_response},
    {PARAM_NATURALDYNAMICS_monitor_band0, kPARAM_NATURALDYNAMICS_monitor_band0},
    {ID_SUBLEVEL_NATURALYDYNAMICS_FIRST, kID_SUBLEVEL_NATURALYDYNAMICS_FIRST},
    {ID_OPEN_NATURALDYNAMICS_OVERVIEW_FIRST, kID_OPEN_NATURALDYNAMICS_OVERVIEW_FIRST},
    {PARAM_Expander_Multiplier_band0, kPARAM_Expander_Multiplier_band0},
    {PARAM_Expander_DynamicsDetection_band0, kPARAM_Expander_DynamicsDetection_band0},
    {ID_SUBLEVEL_NATURALDYNAMICS_FIRST_DETECTION, kID_SUBLEVEL_NATURALDYNAMICS_FIRST_DETECTION},
    {ID_OPEN_NATURALDYNAMICS_OVERVIEW_FIRST_DETECTION, kID_OPEN_NATURALDYNAMICS_OVERVIEW_FIRST_DETECTION},
    {PARAM_Expander_FollowSpeed_band0, kPARAM_Expander_FollowSpeed_band0},
    {PARAM_Expander_NewMul_band0, kPARAM_Expander_NewMul_band0},
    {PARAM_Expander_NewSub_band0, kPARAM_Expander_NewSub_band0},
    {PARAM_Expander_NewMax_band0, kPARAM_Expander_NewMax_band0},
    {ID_SUBLEVEL_NATURALYDYNAMICS_FILTER, kID_SUBLEVEL_NATURALYDYNAMICS_FILTER},
    {ID_OPEN_NATURALDYNAMICS_OVERVIEW_FILTER, kID_OPEN_NATURALDYNAMICS_OVERVIEW_FILTER},
    {PARAM_Expander_PunchOn_band0, kPARAM_Expander_PunchOn_band0},
    {PARAM_Expander_PunchMultiply_band0, kPARAM_Expander_PunchMultiply_band0},
    {PARAM_Expander_PunchSubtract_band0, kPARAM_Expander_PunchSubtract_band0},
    {PARAM_Expander_PunchRiseTime_band0, kPARAM_Expander_PunchRiseTime_band0},
    {PARAM_Expander_PunchSpreadTime_band0, kPARAM_Expander_PunchSpreadTime_band0},
    {PARAM_Expander_BigSpikeRemoval_band0, kPARAM_Expander_BigSpikeRemoval_band0},
    {ID_SUBLEVEL_NATURALYDYNAMICS_SMOOTH, kID_SUBLEVEL_NATURALYDYNAMICS_SMOOTH},
    {ID_OPEN_NATURALDYNAMICS_OVERVIEW_SMOOTH, kID_OPEN_NATURALDYNAMICS_OVERVIEW_SMOOTH},
    {PARAM_Expander_SmoothLeft_band0, kPARAM_Expander_SmoothLeft_band0},
    {PARAM_Expander_SmoothRight_band0, kPARAM_Expander_SmoothRight_band0},
    {ID_SUBLEVEL_NATURALDYNAMICS_BANDS3, kID_SUBLEVEL_NATURALDYNAMICS_BANDS3},
    {PARAM_NATURALDYNAMICS_Freq_band0, kPARAM_NATURALDYNAMICS_Freq_band0},
    {PARAM_NATURALDYNAMICS_steepness_right_band0, kPARAM_NATURALDYNAMICS_steepness_right_band0},
    {PARAM_NATURALDYNAMICS_wavessquaredvalue_band0, kPARAM_NATURALDYNAMICS_wavessquaredvalue_band0},
    {PARAM_NATURALDYNAMICS_steepness_left_band1, kPARAM_NATURALDYNAMICS_steepness_left_band1},
    {ID_SUBLEVEL_NATURALDYNAMICS_DETECTION, kID_SUBLEVEL_NATURALDYNAMICS_DETECTION},
    {ID_NATURALDYNAMICS_MAIN_BANDS_DETECTION, kID_NATURALDYNAMICS_MAIN_BANDS_DETECTION},
    {PARAM_NATURALDYNAMICS_channel_separation_band0, kPARAM_NATURALDYNAMICS_channel_separation_band0},
    {PARAM_NATURALDYNAMICS_DetectionType_band0, kPARAM_NATURALDYNAMICS_DetectionType_band0},
    {PARAM_NATURALDYNAMICS_lookahead_band0, kPARAM_NATURALDYNAMICS_lookahead_band0},
    {ID_SUBLEVEL_NATURALDYNAMICS_TRADITIONAL, kID_SUBLEVEL_NATURALDYNAMICS_TRADITIONAL},
    {PARAM_NATURALDYNAMICS_RMS_block_size_band0, kPARAM_NATURALDYNAMICS_RMS_block_size_band0},
    {PARAM_NATURALDYNAMICS_PEAK_base_value_band0, kPARAM_NATURALDYNAMICS_PEAK_base_value_band0},
    {PARAM_NATURALDYNAMICS_PEAK_bass_sensitivity_band0, kPARAM_NATURALDYNAMICS_PEAK_bass_sensitivity_band0},
    {PARAM_NATURALDYNAMICS_PEAK_bass_pow_band0, kPARAM_NATURALDYNAMICS_PEAK_bass_pow_band0},
    {ID_OPEN_PHASE_ALL, kID_OPEN_PHASE_ALL},
    {ID_SUBLEVEL_PHASEROTATION, kID_SUBLEVEL_PHASEROTATION},
    {ID_OPEN_PR_GEN, kID_OPEN_PR_GEN},
    {PARAM_PhaseRotator_Enabled, kPARAM_PhaseRotator_Enabled},
    {PARAM_PhaseRotator_EARLY, kPARAM_PhaseRotator_EARLY},
    {ID_OPEN_PR_BEHAV, kID_OPEN_PR_BEHAV},
    {PARAM_PhaseRotator_StartFreq, kPARAM_PhaseRotator_StartFreq},
    {PARAM_PhaseRotator_StartSpeed, kPARAM_PhaseRotator_StartSpeed},
    {PARAM_PhaseRotator_Rotations, kPARAM_PhaseRotator_Rotations},
    {PARAM_PhaseRotator_Smoothness, kPARAM_PhaseRotator_Smoothness},
    {ID_OPEN_PR_LL, kID_OPEN_PR_LL},
    {PARAM_PhaseRotation_Impulse_History_LookBack, kPARAM_PhaseRotation_Impulse_History_LookBack},
    {PARAM_PhaseRotation_Impulse_History_LookAhead, kPARAM_PhaseRotation_Impulse_History_LookAhead},
    {ID_SUBLEVEL_PHEQ, kID_SUBLEVEL_PHEQ},
    {ID_PHEQ_MAIN, kID_PHEQ_MAIN},
    {PARAM_phaseequalizer_on, kPARAM_phaseequalizer_on},
    {PARAM_PhaseEqualizer_lookahead_quality, kPARAM_PhaseEqualizer_lookahead_quality},
    {ID_SUBLEVEL_NCME, kID_SUBLEVEL_NCME},
    {PARAM_NCME_on, kPARAM_NCME_on},
    {ID_NCME_SPEED, kID_NCME_SPEED},
    {PARAM_NCME_ReleaseMultiplier, kPARAM_NCME_ReleaseMultiplier},
    {PARAM_NCME_AttackMultiplier, kPARAM_NCME_AttackMultiplier},
    {ID_NCME_ABRUPT, kID_NCME_ABRUPT},
    {PARAM_NCME_sudden_jump_protection_on, kPARAM_NCME_sudden_jump_protection_on},
    {PARAM_NCME_sudden_jump_level_boost, kPARAM_NCME_sudden_jump_level_boost},
    {ID_OPEN_NCME_NOFBANDS, kID_OPEN_NCME_NOFBANDS},
    {PARAM_NCME_Bands, kPARAM_NCME_Bands},
    {ID_OPEN_NCME_FLATNESS, kID_OPEN_NCME_FLATNESS},
    {PARAM_NCME_flat_frequency_response, kPARAM_NATURALDYNAMICS_flat_frequency_response},
    {PARAM_NCME_wavessquared, kPARAM_NATURALDYNAMICS_wavessquared},
    {PARAM_NCME_protect_weird_shapes, kPARAM_NCME_protect_weird_shapes},
    {PARAM_NCME_HIDEMEDIAN, kPARAM_NCME_HIDEMEDIAN},
    {ID_NCME_COMPAT, kID_NCME_COMPAT},
    {PARAM_NCME_no_symmetry, kPARAM_NCME_no_symmetry},
    {PARAM_AUTOEQ_allow_SPEEDUP, kPARAM_NCME_no_symmetry},
    {ID_SUBLEVEL_NCME_LEVELS, kID_SUBLEVEL_NCME_LEVELS},
    {PARAM_NCME_threshold_band0, kPARAM_NCME_threshold_band0},
    {PARAM_NCME_effect_strength_band0, kPARAM_NCME_effect_strength_band0},
    {PARAM_NCME_minimum_level_band0, kPARAM_NCME_minimum_level_band0},
    {PARAM_NCME_maximum_level_band0, kPARAM_NCME_maximum_level_band0},
    {PARAM_NCME_amplification_out_band0, kPARAM_NCME_amplification_out_band0},
    {ID_SUBLEVEL_NCME_SOUND, kID_SUBLEVEL_NCME_SOUND},
    {ID_NCME_SOUND, kID_SUBLEVEL_NCME_SOUND},
    {PARAM_NCME_channel_linking_band0, kPARAM_NCME_channel_linking_band0},
    {PARAM_NCME_itu1770_bass_band0, kPARAM_NCME_itu1770_bass_band0},
    {ID_SUBLEVEL_NCME_BANDS, kID_SUBLEVEL_NATURALDYNAMICS_BANDS3},
    {PARAM_NCME_Freq_band0, kPARAM_NCME_Freq_band0},
    {PARAM_NCME_steepness_right_band0, kPARAM_NATURALDYNAMICS_steepness_right_band0},
    {PARAM_NCME_wavessquaredvalue_band0, kPARAM_NATURALDYNAMICS_wavessquaredvalue_band0},
    {PARAM_NCME_steepness_left_band1, kPARAM_NATURALDYNAMICS_steepness_left_band1},
    {ID_SUBLEVEL_LLB, kID_SUBLEVEL_LLB},
    {ID_OPEN_SINGLE_GEN2_LLB, kID_OPEN_SINGLE_GEN2_LLB},
    {PARAM_Llb_on, kPARAM_Llb_on},
    {ID_OPEN_LLB_SPEEDS, kID_OPEN_LLB_SPEEDS},
    {PARAM_Llb_threshold_stop, kPARAM_Llb_threshold_stop},
    {PARAM_Llb_threshold_max_boost, kPARAM_Llb_threshold_max_boost},
    {PARAM_Llb_jump_protection_threshold, kPARAM_Llb_jump_protection_threshold},
    {ID_OPEN_LLB_SPEEDUP, kID_OPEN_LLB_SPEEDUP},
    {PARAM_LLB_no_symmetry, kPARAM_LLB_no_symmetry},
    {ID_OPEN_LLB_ATTACK, kID_OPEN_LLB_ATTACK},
    {PARAM_Llb_downspeed, kPARAM_Llb_downspeed},
    {PARAM_Llb_attackSpeedThreshold, kPARAM_Llb_attackSpeedThreshold},
    {ID_OPEN_LLB_RELEASE, kID_OPEN_LLB_RELEASE},
    {PARAM_Llb_upspeed, kPARAM_Llb_upspeed},
    {PARAM_Llb_releaseSpeedThreshold, kPARAM_Llb_releaseSpeedThreshold},
    {PARAM_Llb_nonlinearRelease, kPARAM_Llb_nonlinearRelease},
    {ID_OPEN_LLB_GATE, kID_OPEN_LLB_GATE},
    {PARAM_Llb_gate_threshold_hard, kPARAM_Llb_gate_threshold_hard},
    {PARAM_Llb_gate, kPARAM_Llb_gate},
    {PARAM_Llb_gate_speed, kPARAM_Llb_gate_speed},
    {ID_OPEN_LLB_FEEDBACK, kID_OPEN_LLB_FEEDBACK},
    {PARAM_Llb_itu1770_bass, kPARAM_Llb_itu1770_bass},
    {PARAM_Llb_itu1770_head, kPARAM_Llb_itu1770_head},
    {PARAM_Llb_lookahead, kPARAM_Llb_lookahead},
    {PARAM_Llb_max_release_speedup, kPARAM_Llb_max_release_speedup},
    {PARAM_Llb_ratio, kPARAM_Llb_ratio},
    {PARAM_Llb_window, kPARAM_Llb_window},
    {PARAM_Llb_channel_linking, kPARAM_Llb_channel_linking},
    {PARAM_Llb_lowpass_filter_start, kPARAM_Llb_lowpass_filter_start},
    {ID_SUBLEVEL_LLB_SIDECHAIN, kID_SUBLEVEL_LLB_SIDECHAIN},
    {PARAM_Llb_peq, kPARAM_Llb_peq},
    {ID_OPEN_LLB_SIDECHAIN, kID_OPEN_LLB_SIDECHAIN},
    {PARAM_Llb_peq_on, kPARAM_Llb_peq_on},
    {PARAM_Llb_PEQ_on, kPARAM_Llb_PEQ_on},
    {ID_Llb_PEQ, kID_Llb_PEQ},
    {ID_SUBLEVEL_AGC, kID_SUBLEVEL_AGC},
    {ID_OPEN_AGC, kID_OPEN_AGC},
    {PARAM_Agc_Type12, kPARAM_Agc_Type12},
    {PARAM_DualbandEnabled, kPARAM_DualbandEnabled},
    {PARAM_Dualband_UseTwoBands, kPARAM_NATURALDYNAMICS_Bands},
    {ID_OPEN_AGC2_SPEEDS3, kID_OPEN_AGC2_SPEEDS3},
    {PARAM_DualbandDrive, kPARAM_DualbandDrive},
    {PARAM_DualbandVol1, kPARAM_DualbandVol1},
    {PARAM_AGC2_StartupLevel, kPARAM_AGC2_StartupLevel},
    {ID_OPEN_AGC2MATRIX, kID_OPEN_AGC2MATRIX},
    {PARAM_Agc2_matrix, kPARAM_Agc2_matrix},
    {PARAM_Agc2_matrix_reducestereo_channelmix, kPARAM_Agc2_matrix_reducestereo_channelmix},
    {PARAM_Agc2_matrix_lminr_boost, kPARAM_Agc2_matrix_lminr_boost},
    {ID_OPEN_AGCMATRIX, kID_OPEN_AGCMATRIX},
    {PARAM_multibandAgc_matrix_reducestereo, kPARAM_multibandAgc_matrix_reducestereo},
    {PARAM_multibandAgc_matrix_reducestereo_channelmix_max, kPARAM_multibandAgc_matrix_reducestereo_channelmix_max},
    {ID_OPEN_AGC2_ATTACK3, kID_OPEN_AGC2_ATTACK3},
    {ID_OPEN_AGC2_SJP, kID_OPEN_AGC2_SJP},
    {PARAM_AGC2_sudden_jump_protection_on, kPARAM_AGC2_sudden_jump_protection_on},
    {PARAM_AGC2_sudden_jump_minimum_detection_threshold, kPARAM_AGC2_sudden_jump_minimum_detection_threshold},
    {PARAM_AGC2_sudden_jump_full_detection_threshold, kPARAM_AGC2_sudden_jump_full_detection_threshold},
    {PARAM_AGC2_sudden_jump_level_boost, kPARAM_AGC2_sudden_jump_level_boost},
    {ID_OPEN_AGC_OUT, kID_OPEN_AGC_OUT},
    {ID_OPEN_AGC2_RELEASE3, kID_OPEN_AGC2_RELEASE3},
    {ID_OPEN_AGC2_GATE3, kID_OPEN_AGC2_GATE3},
    {PARAM_AGC2_gate_threshold_hard, kPARAM_AGC2_gate_threshold_hard},
    {PARAM_AGC2_gate, kPARAM_AGC2_gate},
    {PARAM_AGC2_gate_speed, kPARAM_AGC2_gate_speed},
    {ID_OPEN_AGC2_FEEDBACK3, kID_OPEN_AGC2_FEEDBACK3},
    {PARAM_Dualband_ITU1770, kPARAM_Dualband_ITU1770},
    {PARAM_Dualband_ITU1770Bass, kPARAM_Dualband_ITU1770Bass},
    {PARAM_AGC2_rms_size, kPARAM_AGC2_rms_size},
    {ID_OPEN_AGC2_BEHAVIOR3, kID_OPEN_AGC2_BEHAVIOR3},
    {PARAM_Dualband_Ratio, kPARAM_Dualband_Ratio},
    {PARAM_AGC2_max_release_speedup, kPARAM_AGC2_max_release_speedup},
    {ID_OPEN_AGC2_SPEEDUP, kID_OPEN_AGC2_SPEEDUP},
    {PARAM_AGC2_no_symmetry, kPARAM_AGC2_no_symmetry},
    {PARAM_AGC2_allow_SPEEDUP, kPARAM_AGC2_no_symmetry},
    {PARAM_AGC2_releaseSpeedThreshold, kPARAM_AGC2_releaseSpeedThreshold},
    {PARAM_AGC2_channel_linking, kPARAM_Llb_channel_linking},
    {ID_SUBLEVEL_AGC_BEHAVIOR, kID_SUBLEVEL_AGC_BEHAVIOR},
    {ID_OPEN_AGCGATE, kID_OPEN_AGCGATE},
    {PARAM_Agc_gating_no_preamp, kPARAM_Agc_gating_no_preamp},
    {PARAM_Dualband_GatingLevel, kPARAM_Dualband_GatingLevel},
    {ID_OPEN_AGCSPIKES, kID_OPEN_AGCSPIKES},
    {PARAM_agc_rms_jump_threshold, kPARAM_agc_rms_jump_threshold},
    {PARAM_agc_rms_jump_steepness, kPARAM_agc_rms_jump_steepness},
    {ID_OPEN_AGCSETT, kID_OPEN_AGCSETT},
    {PARAM_agc_reduce_loud_freqs, kPARAM_agc_reduce_loud_freqs},
    {ID_OPEN_AGCBS412, kID_OPEN_AGCBS412},
    {PARAM_agc_bs412_prepare_on, kPARAM_agc_bs412_prepare_on},
    {ID_OPEN_AGCSTART, kID_OPEN_AGCSTART},
    {PARAM_agc_startup_input_level, kPARAM_agc_startup_input_level},
    {PARAM_Dualband_UpPush, kPARAM_Dualband_UpPush},
    {ID_SUBLEVEL_AGC_PRE, kID_SUBLEVEL_AGC_PRE},
    {ID_SUBLEVEL_AGC_BANDS, kID_SUBLEVEL_AGC_BANDS},
    {PARAM_DualbandAtt1, kPARAM_DualbandAtt1},
    {PARAM_DualbandDec1, kPARAM_DualbandDec1},
    {PARAM_Dualband_RemoveRemainingPeaksAbove, kPARAM_Dualband_RemoveRemainingPeaksAbove},
    {ID_OPEN_AGC_NEWSTYLE, kID_OPEN_AGC_NEWSTYLE},
    {PARAM_AGC_improved_release, kPARAM_AGC_improved_release},
    {PARAM_AgcBlockLatencySize, kPARAM_AgcBlockLatencySize},
    {ID_SUBLEVEL_AGC_LINKS, kID_SUBLEVEL_AGC_LINKS},
    {ID_OPEN_AGCSTEREO, kID_OPEN_AGCSTEREO},
    {PARAM_Dualband_ChannelSeparation, kPARAM_Dualband_ChannelSeparation},
    {PARAM_Dualband_RemoveRemainingPeaksMono, kPARAM_Dualband_RemoveRemainingPeaksMono},
    {ID_OPEN_AGCMISC, kID_OPEN_AGCMISC},
    {PARAM_Dualband_HighsRelativeVolume, kPARAM_Dualband_HighsRelativeVolume},
    {PARAM_Dualband_HighsMaxRelativeVolume, kPARAM_Dualband_HighsMaxRelativeVolume},
    {PARAM_Agc_Dualband_LockBassToBand2Strength, kPARAM_Agc_Dualband_LockBassToBand2Strength},
    {PARAM_Dualband_VeryHighsMaxRelativeVolume, kPARAM_Dualband_VeryHighsMaxRelativeVolume},
    {ID_SUBLEVEL_AGC_SIDECHAIN, kID_SUBLEVEL_AGC_SIDECHAIN},
    {ID_OPEN_AGC2_SIDECHAIN, kID_OPEN_LLB_SIDECHAIN},
    {PARAM_Dualband_peq_on, kPARAM_Dualband_peq_on},
    {PARAM_AGC2_PEQ_on, kPARAM_Llb_PEQ_on},
    {ID_AGC2_PEQ, kID_Llb_PEQ},
    {ID_SUBLEVEL_NEW_AGC_BASS, kID_SUBLEVEL_NEW_AGC_BASS},
    {ID_OPEN_NEW_AGC_BASS, kID_OPEN_NEW_AGC_BASS},
    {PARAM_Dualband_SeparateBass, kPARAM_Dualband_SeparateBass},
    {PARAM_Dualband_SeparateBass_agcbass_extra_loudness, kPARAM_Dualband_SeparateBass_agcbass_extra_loudness},
    {PARAM_Dualband_SeparateBass_freq, kPARAM_Dualband_SeparateBass_freq},
    {PARAM_Dualband_SeparateBass_freq_steepness, kPARAM_Dualband_SeparateBass_freq_steepness},
    {PARAM_DualBand_SeparateBass_increase_release, kPARAM_DualBand_SeparateBass_increase_release},
    {PARAM_Dualband_SeparateBass_aggressive_sc_mode, kPARAM_Dualband_SeparateBass_aggressive_sc_mode},
    {ID_OPEN_NEW_AGC_HIGH, kID_OPEN_NEW_AGC_HIGH},
    {PARAM_Dualband_SeparateHigh_freq, kPARAM_Dualband_SeparateHigh_freq},
    {ID_SUBLEVEL_AGC_BASS, kID_SUBLEVEL_AGC_BASS},
    {ID_SUBLEVEL_SINGLEBAND1, kID_SUBLEVEL_SINGLEBAND1},
    {ID_OPEN_SINGLE_GEN1, kID_OPEN_SINGLE_GEN1},
    {PARAM_Singleband1_on, kPARAM_Singleband1_on},
    {PARAM_Singleband1_Type12, kPARAM_Singleband1_Type12},
    {ID_OPEN_SINGLEBAND1_QUICKADJUST, kID_OPEN_SINGLEBAND1_QUICKADJUST},
    {PARAM_Singleband1_TotalMultiplier, kPARAM_Singleband1_TotalMultiplier},
    {ID_OPEN_SINGLE_SPEEDS1, kID_OPEN_SINGLE_SPEEDS1},
    {PARAM_Singleband1_threshold, kPARAM_Singleband1_threshold},
    {PARAM_Singleband1_knee, kPARAM_Singleband1_knee},
    {ID_OPEN_SINGLE_ATTACK1A, kID_OPEN_LLB_ATTACK},
    {PARAM_Singleband1_downspeed, kPARAM_Llb_downspeed},
    {PARAM_Singleband1_attack_gamma, kPARAM_Singleband1_attack_gamma},
    {ID_OPEN_SINGLE_LIMIT1A, kID_OPEN_SINGLE_LIMIT1A},
    {PARAM_Singleband1_clip, kPARAM_Singleband1_clip},
    {PARAM_Singleband1A_limit_speed, kPARAM_Singleband1A_limit_speed},
    {PARAM_Singleband1_limiter_attack_distortion, kPARAM_Singleband1_limiter_attack_distortion},
    {PARAM_Singleband1_clip_release, kPARAM_Singleband1_clip_release},
    {PARAM_Singleband1A_limit_before_compress, kPARAM_Singleband1A_limit_before_compress},
    {PARAM_Singleband1A_legacy_limiter, kPARAM_Singleband1A_legacy_limiter},
    {ID_OPEN_SINGLE_RELEASE1A, kID_OPEN_SINGLE_RELEASE1A},
    {PARAM_Singleband1_upspeed, kPARAM_Llb_upspeed},
    {PARAM_Singleband1_brake, kPARAM_Singleband1_brake},
    {PARAM_Singleband1_release_gamma, kPARAM_Singleband1_release_gamma},
    {PARAM_Singleband1_up_travel_factor, kPARAM_Singleband1_up_travel_factor},
    {PARAM_Singleband1_continuous_release, kPARAM_NATURALDYNAMICS_RMS_block_size_band0},
    {PARAM_Singleband1_gate, kPARAM_Llb_gate},
    {ID_OPEN_SINGLE_FEEDBACK1A, kID_OPEN_SINGLE_FEEDBACK1A},
    {PARAM_Singleband1_DetectionType, kPARAM_NATURALDYNAMICS_DetectionType_band0},
    {PARAM_Singleband1_itu1770_bass, kPARAM_Singleband1_itu1770_bass},
    {PARAM_Singleband1_itu1770_head, kPARAM_Singleband1_itu1770_head},
    {PARAM_Singleband1_feedback, kPARAM_Singleband1_feedback},
    {PARAM_Singleband1_lookahead, kPARAM_NATURALDYNAMICS_lookahead_band0},
    {ID_OPEN_SINGLE1_RATIO, kID_OPEN_SINGLE1_RATIO},
    {PARAM_Singleband1_ratio, kPARAM_Llb_ratio},
    {PARAM_Singleband1_channel_separation, kPARAM_NATURALDYNAMICS_channel_separation_band0},
    {ID_OPEN_SINGLE1_NONSTANDARDATTACK, kID_OPEN_SINGLE1_NONSTANDARDATTACK},
    {PARAM_Singleband1_fast_attack_on, kPARAM_Singleband1_fast_attack_on},
    {PARAM_Singleband1_fast_attack_ratio, kPARAM_Singleband1_fast_attack_ratio},
    {PARAM_Singleband1_fast_enable_minimum_drop, kPARAM_Singleband1_fast_enable_minimum_drop},
    {PARAM_Singleband1_fast_attack_faster, kPARAM_Singleband1_fast_attack_faster},
    {PARAM_Singleband1_fast_release_faster, kPARAM_Singleband1_fast_release_faster},
    {ID_OPEN_SINGLE_SPEEDS1A, kID_OPEN_SINGLE_SPEEDS1A},
    {PARAM_Singleband1_dynamic_rise, kPARAM_Singleband1_dynamic_rise},
    {PARAM_Singleband1_constant_to_1, kPARAM_Singleband1_constant_to_1},
    {ID_OPEN_SINGLE_TRADITIONAL1, kID_SUBLEVEL_NATURALDYNAMICS_TRADITIONAL},
    {PARAM_Singleband1_RMS_block_size, kPARAM_NATURALDYNAMICS_RMS_block_size_band0},
    {PARAM_Singleband1_PEAK_base_value, kPARAM_NATURALDYNAMICS_PEAK_base_value_band0},
    {PARAM_Singleband1_PEAK_bass_sensitivity, kPARAM_NATURALDYNAMICS_PEAK_bass_sensitivity_band0},
    {PARAM_Singleband1_PEAK_bass_pow, kPARAM_NATURALDYNAMICS_PEAK_bass_pow_band0},
    {ID_SUBLEVEL_SINGLEBAND1_SIDECHAIN, kID_SUBLEVEL_SINGLEBAND1_SIDECHAIN},
    {ID_SUBLEVEL_STEREO, kID_SUBLEVEL_STEREO},
    {ID_SUBLEVEL_STEREO_BOOST, kID_SUBLEVEL_STEREO_BOOST},
    {PARAM_StereoBoost_Enabled, kPARAM_StereoBoost_Enabled},
    {PARAM_StereoBoost_ExcessiveReverbProtection_Enabled, kPARAM_StereoBoost_ExcessiveReverbProtection_Enabled},
    {PARAM_StereoBoost_NotBelowOriginal, kPARAM_StereoBoost_NotBelowOriginal},
    {PARAM_StereoBoost_Strength, kPARAM_StereoBoost_Strength},
    {PARAM_StereoBoost_MaxIncrease, kPARAM_StereoBoost_MaxIncrease},
    {PARAM_StereoBoost_Multiply, kPARAM_StereoBoost_Multiply},
    {ID_SUBLEVEL_STEREO_IMAGE, kID_SUBLEVEL_STEREO_IMAGE},
    {PARAM_StereoImage_Enabled, kPARAM_StereoImage_Enabled},
    {PARAM_StereoCenterBass, kPARAM_StereoCenterBass},
    {PARAM_StereoPhaseShift, kPARAM_StereoPhaseShift},
    {PARAM_StereoPhaseAmplifier, kPARAM_StereoPhaseAmplifier},
    {PARAM_StereoPhaseWidth, kPARAM_StereoPhaseWidth},
    {PARAM_StereoPhaseMaxStrength, kPARAM_StereoPhaseMaxStrength},
    {PARAM_StereoPhaseMaxAngle, kPARAM_StereoPhaseMaxAngle},
    {PARAM_StereoStereoOnly, kPARAM_StereoStereoOnly},
    {ID_SUBLEVEL_STEREO_DELAY, kID_SUBLEVEL_STEREO_DELAY},
    {PARAM_StereoDelay_Enabled, kPARAM_StereoDelay_Enabled},
    {PARAM_StereoDelay_Level, kPARAM_StereoDelay_Level},
    {PARAM_StereoDelay_Delay, kPARAM_StereoDelay_Delay},
    {PARAM_StereoDelay_Maximum, kPARAM_StereoDelay_Maximum},
    {PARAM_StereoDelay_Maximum_Zero, kPARAM_StereoDelay_Maximum_Zero},
    {PARAM_StereoDelay_Minimum_Zero, kPARAM_StereoDelay_Minimum_Zero},
    {ID_OPEN_STEREO_DELAY_DISPLAY, kID_OPEN_STEREO_DELAY_DISPLAY},
    {ID_OPEN_STEREO_DELAY_BANDPASS, kID_OPEN_STEREO_DELAY_BANDPASS},
    {PARAM_StereoDelay_highpass_start, kPARAM_StereoDelay_highpass_start},
    {PARAM_StereoDelay_highpass_end, kPARAM_StereoDelay_highpass_end},
    {PARAM_StereoDelay_lowpass_start, kPARAM_StereoDelay_lowpass_start},
    {PARAM_StereoDelay_lowpass_end, kPARAM_StereoDelay_lowpass_end},
    {PARAM_StereoDelay_lowpass_end_level, kPARAM_StereoDelay_lowpass_end_level},
    {ID_OPEN_STEREO_DELAY_PUNCH_DETECTION, kID_OPEN_STEREO_DELAY_PUNCH_DETECTION},
    {PARAM_StereoDelay_peak_detection_effect_strength, kPARAM_StereoDelay_peak_detection_effect_strength},
    {PARAM_StereoDelay_SPARTACUS_release_speed, kPARAM_StereoDelay_SPARTACUS_release_speed},
    {PARAM_StereoDelay_peak_detection_contrast_lplusr, kPARAM_StereoDelay_peak_detection_contrast_lplusr},
    {PARAM_StereoDelay_peak_detection_contrast_lminr, kPARAM_StereoDelay_peak_detection_contrast_lminr},
    {PARAM_StereoDelay_peak_detection_attack_speed, kPARAM_StereoDelay_peak_detection_attack_speed},
    {PARAM_StereoDelay_peak_detection_release_speed, kPARAM_StereoDelay_peak_detection_release_speed},
    {PARAM_StereoDelay_peak_detection_release_speed_slow, kPARAM_StereoDelay_peak_detection_release_speed_slow},
    {PARAM_StereoDelay_lookahead, kPARAM_StereoDelay_lookahead},
    {ID_SUBLEVEL_STEREO_FAKE, kID_SUBLEVEL_STEREO_FAKE},
    {PARAM_stereo_channeldelay_on, kPARAM_stereo_channeldelay_on},
    {PARAM_ChannelDelayLeftDelay, kPARAM_ChannelDelayLeftDelay},
    {PARAM_equalizer_before_mb, kPARAM_equalizer_before_mb},
    {ID_SUBLEVEL_EQ, kID_SUBLEVEL_EQ},
    {PARAM_equalizer_peq, kPARAM_equalizer_peq},
    {PARAM_equalizer_on, kPARAM_equalizer_on},
    {PARAM_EQ_PEQ_on, kPARAM_Llb_PEQ_on},
    {ID_EQ_PEQ, kID_Llb_PEQ},
    {ID_SUBLEVEL_NCME_BASS, kID_SUBLEVEL_NCME_BASS},
    {PARAM_NCME_BASS_after_mb1, kPARAM_equalizer_before_mb},
    {ID_NCME_BASS_MAIN, kID_NCME_BASS_MAIN},
    {PARAM_NCME_BASS_on, kPARAM_NCME_BASS_on},
    {PARAM_ncme_bass_mode_tesk, kPARAM_ncme_bass_mode_tesk},
    {ID_NCME_BASS_SPEED, kID_NCME_BASS_SPEED},
    {PARAM_NCME_BASS_ReleaseMultiplier, kPARAM_NCME_ReleaseMultiplier},
    {PARAM_NCME_BASS_AttackMultiplier, kPARAM_NCME_AttackMultiplier},
    {ID_NCME_BASS_ABRUPT, kID_NCME_ABRUPT},
    {PARAM_NCME_BASS_sudden_jump_protection_on, kPARAM_NCME_sudden_jump_protection_on},
    {PARAM_NCME_BASS_sudden_jump_level_boost, kPARAM_NCME_sudden_jump_level_boost},
    {ID_OPEN_NCME_BASS_NOFBANDS, kID_OPEN_NCME_BASS_NOFBANDS},
    {PARAM_NCME_BASS_Bands, kPARAM_NCME_Bands},
    {ID_OPEN_NCME_BASS_FLATNESS, kID_OPEN_NCME_FLATNESS},
    {PARAM_NCME_BASS_flat_frequency_response, kPARAM_NATURALDYNAMICS_flat_frequency_response},
    {PARAM_NCME_BASS_wavessquared, kPARAM_NATURALDYNAMICS_wavessquared},
    {PARAM_NCME_BASS_protect_weird_shapes, kPARAM_NCME_protect_weird_shapes},
    {PARAM_NCME_BASS_HIDEMEDIAN, kPARAM_NCME_HIDEMEDIAN},
    {ID_SUBLEVEL_NCME_BASS_LEVELS, kID_SUBLEVEL_NCME_LEVELS},
    {PARAM_NCME_BASS_threshold_band0, kPARAM_NCME_threshold_band0},
    {PARAM_NCME_BASS_effect_strength_band0, kPARAM_NCME_effect_strength_band0},
    {PARAM_NCME_BASS_minimum_level_band0, kPARAM_NCME_minimum_level_band0},
    {PARAM_NCME_BASS_maximum_level_band0, kPARAM_NCME_maximum_level_band0},
    {PARAM_NCME_BASS_amplification_out_band0, kPARAM_NCME_amplification_out_band0},
    {ID_SUBLEVEL_NCME_BASS_SOUND, kID_SUBLEVEL_NCME_SOUND},
    {ID_NCME_BASS_SOUND, kID_SUBLEVEL_NCME_SOUND},
    {PARAM_NCME_BASS_channel_linking_band0, kPARAM_NCME_channel_linking_band0},
    {PARAM_NCME_BASS_itu1770_bass_band0, kPARAM_NCME_itu1770_bass_band0},
    {ID_SUBLEVEL_NCME_BASS_BANDS, kID_SUBLEVEL_NATURALDYNAMICS_BANDS3},
    {PARAM_NCME_BASS_Freq_band0, kPARAM_NCME_Freq_band0},
    {PARAM_NCME_BASS_steepness_right_band0, kPARAM_NATURALDYNAMICS_steepness_right_band0},
    {PARAM_NCME_BASS_wavessquaredvalue_band0, kPARAM_NATURALDYNAMICS_wavessquaredvalue_band0},
    {PARAM_NCME_BASS_steepness_left_band1, kPARAM_NATURALDYNAMICS_steepness_left_band1},
    {ID_SUBLEVEL_MULTIBAND3, kID_SUBLEVEL_MULTIBAND3},
    {ID_MULTIBAND3_MAIN, kID_OPEN_SINGLE_GEN1},
    {PARAM_multiband3_on, kPARAM_Singleband1_on},
    {PARAM_Multiband34_Type12, kPARAM_Multiband34_Type12},
    {ID_OPEN_MULTIBAND3_QUICKADJUST, kID_OPEN_SINGLEBAND1_QUICKADJUST},
    {PARAM_Multiband3_DensityDrive, kPARAM_Multiband3_DensityDrive},
    {PARAM_Multiband3_TotalMultiplier, kPARAM_Multiband3_DensityDrive},
    {ID_OPEN_Multiband4_SPEEDUP, kID_OPEN_LLB_SPEEDUP},
    {PARAM_Multiband4_allow_SPEEDUP, kPARAM_Multiband4_allow_SPEEDUP},
    {ID_OPEN_MULTIBAND3_MAINLEVELS, kID_OPEN_MULTIBAND3_MAINLEVELS},
    {PARAM_Multiband3_Drive, kPARAM_Multiband3_Drive},
    {PARAM_Multiband3_Amplification, kPARAM_Multiband3_Amplification},
    {PARAM_Multiband3_AttackMultiplier, kPARAM_Multiband3_AttackMultiplier},
    {PARAM_Multiband3_ReleaseMultiplier, kPARAM_Multiband3_ReleaseMultiplier},
    {PARAM_Multiband3_ReleaseHoldMultiplier, kPARAM_Multiband3_ReleaseHoldMultiplier},
    {PARAM_MULTIBAND3_HIDEMEDIAN, kPARAM_NCME_HIDEMEDIAN},
    {ID_OPEN_MULTIBAND3_NOFBANDS, kID_OPEN_MULTIBAND3_NOFBANDS},
    {PARAM_Multiband3_Bands, kPARAM_Multiband3_Bands},
    {ID_OPEN_MULTIBAND3_FLATNESS, kID_OPEN_NATURALDYNAMICS_FLATNESS},
    {PARAM_Multiband3_flat_frequency_response, kPARAM_NATURALDYNAMICS_flat_frequency_response},
    {PARAM_Multiband3_wavessquared, kPARAM_NATURALDYNAMICS_wavessquared},
    {PARAM_Multiband4__compatibility_skip_flat_frequency, kPARAM_Multiband4__compatibility_skip_flat_frequency},
    {ID_OPEN_MULTIBAND3_COUPLING, kID_OPEN_NATURALDYNAMICS_COUPLING},
    {PARAM_Multiband3_band_coupling, kPARAM_NATURALDYNAMICS_band_coupling},
    {PARAM_Multiband3_band_coupling_only_pull_down, kPARAM_Multiband3_band_coupling_only_pull_down},
    {PARAM_Multiband3_loosen_lowest, kPARAM_NATURALDYNAMICS_loosen_lowest},
    {PARAM_Multiband3_loosen_highest, kPARAM_NATURALDYNAMICS_loosen_highest},
    {ID_OPEN_MULTIBAND3_LINKING, kID_OPEN_MULTIBAND3_LINKING},
    {PARAM_Multiband3_monitor_band0, kPARAM_NATURALDYNAMICS_monitor_band0},
    {ID_SUBLEVEL_MULTIBAND3_SPEEDS, kID_OPEN_SINGLE_SPEEDS1},
    {PARAM_Multiband3_ratio_band0, kPARAM_Llb_ratio},
    {PARAM_Multiband3_downspeed_band0, kPARAM_Llb_downspeed},
    {PARAM_Multiband3_upspeed_band0, kPARAM_Llb_upspeed},
    {PARAM_Multiband3_brake_band0, kPARAM_Singleband1_brake},
    {ID_SUBLEVEL_MULTIBAND3_LEVELS, kID_OPEN_MULTIBAND3_MAINLEVELS},
    {ID_MULTIBAND3_MAIN_LEVELS, kID_MULTIBAND3_MAIN_LEVELS},
    {PARAM_Multiband3_threshold_band0, kPARAM_Multiband3_Drive},
    {PARAM_Multiband3_knee_band0, kPARAM_Singleband1_knee},
    {PARAM_Multiband3_gate_band0, kPARAM_Llb_gate},
    {PARAM_Multiband3_clip_band0, kPARAM_Singleband1_clip},
    {PARAM_Multiband3_limit_before_compress_band0, kPARAM_Singleband1A_limit_before_compress},
    {PARAM_Multiband3_clip_release_band0, kPARAM_Singleband1_clip_release},
    {PARAM_Multiband3_amplification_out_band0, kPARAM_Multiband3_amplification_out_band0},
    {ID_SUBLEVEL_MULTIBAND3_BEHAVIOR, kID_SUBLEVEL_MULTIBAND3_BEHAVIOR},
    {PARAM_Multiband3_attack_gamma_band0, kPARAM_Singleband1_attack_gamma},
    {PARAM_Multiband3_release_gamma_band0, kPARAM_Singleband1_release_gamma},
    {PARAM_Multiband3_up_travel_factor_band0, kPARAM_Singleband1_up_travel_factor},
    {PARAM_Multiband3_continuous_release_band0, kPARAM_NATURALDYNAMICS_RMS_block_size_band0},
    {ID_SUBLEVEL_MULTIBAND3_BURST, kID_OPEN_SINGLE1_NONSTANDARDATTACK},
    {PARAM_Multiband3_fast_attack_on_band0, kPARAM_Singleband1_fast_attack_on},
    {PARAM_Multiband3_fast_attack_ratio_band0, kPARAM_Singleband1_fast_attack_ratio},
    {PARAM_Multiband3_fast_attack_faster_band0, kPARAM_Singleband1_fast_attack_faster},
    {PARAM_Multiband3_fast_release_faster_band0, kPARAM_Singleband1_fast_release_faster},
    {PARAM_Multiband3_fast_enable_minimum_drop_band0, kPARAM_Singleband1_fast_enable_minimum_drop},
    {PARAM_Multiband4_DensityDrive_band0, kPARAM_Multiband4_DensityDrive_band0},
    {PARAM_Multiband4_legacy_limiter_band0, kPARAM_Singleband1A_legacy_limiter},
    {PARAM_Multiband4_clip_instead_band0, kPARAM_Multiband4_clip_instead_band0},
    {ID_SUBLEVEL_MULTIBAND4_SOUND, kID_SUBLEVEL_MULTIBAND4_SOUND},
    {ID_MULTIBAND4_SOUND, kID_MULTIBAND4_SOUND},
    {PARAM_Multiband3_rms_size_band0, kPARAM_Multiband3_rms_size_band0},
    {ID_SUBLEVEL_MULTIBAND4_BEHAVIOR, kID_SUBLEVEL_MULTIBAND3_BEHAVIOR},
    {PARAM_Multiband3_max_release_speedup_band0, kPARAM_Llb_max_release_speedup},
    {PARAM_Multiband4_window_band0, kPARAM_Llb_window},
    {PARAM_Multiband4_channel_linking_band0, kPARAM_Llb_channel_linking},
    {ID_SUBLEVEL_MULTIBAND3_BANDS, kID_SUBLEVEL_NATURALDYNAMICS_BANDS3},
    {PARAM_Multiband3_Freq_band0, kPARAM_NATURALDYNAMICS_Freq_band0},
    {PARAM_Multiband3_steepness_right_band0, kPARAM_NATURALDYNAMICS_steepness_right_band0},
    {PARAM_Multiband3_wavessquaredvalue_band0, kPARAM_NATURALDYNAMICS_wavessquaredvalue_band0},
    {PARAM_Multiband3_steepness_left_band1, kPARAM_NATURALDYNAMICS_steepness_left_band1},
    {ID_SUBLEVEL_MULTIBAND3_DETECTION, kID_SUBLEVEL_NATURALDYNAMICS_DETECTION},
    {ID_MULTIBAND3_MAIN_BANDS_DETECTION, kID_NATURALDYNAMICS_MAIN_BANDS_DETECTION},
    {PARAM_Multiband3_channel_separation_band0, kPARAM_NATURALDYNAMICS_channel_separation_band0},
    {PARAM_Multiband3_DetectionType_band0, kPARAM_NATURALDYNAMICS_DetectionType_band0},
    {PARAM_Multiband3_feedback_band0, kPARAM_Singleband1_feedback},
    {PARAM_Multiband3_lookahead_band0, kPARAM_NATURALDYNAMICS_lookahead_band0},
    {PARAM_Multiband3_limiter_attack_distortion_band0, kPARAM_Singleband1_limiter_attack_distortion},
    {ID_SUBLEVEL_MULTIBAND3_TRADITIONAL, kID_SUBLEVEL_NATURALDYNAMICS_TRADITIONAL},
    {PARAM_Multiband3_RMS_block_size_band0, kPARAM_NATURALDYNAMICS_RMS_block_size_band0},
    {PARAM_Multiband3_PEAK_base_value_band0, kPARAM_NATURALDYNAMICS_PEAK_base_value_band0},
    {PARAM_Multiband3_PEAK_bass_sensitivity_band0, kPARAM_NATURALDYNAMICS_PEAK_bass_sensitivity_band0},
    {PARAM_Multiband3_PEAK_bass_pow_band0, kPARAM_NATURALDYNAMICS_PEAK_bass_pow_band0},
    {ID_SUBLEVEL_MULTIBAND, kID_SUBLEVEL_MULTIBAND},
    {PARAM_MultibandEnabled, kPARAM_MultibandEnabled},
    {ID_OPEN_MBEQ, kID_OPEN_MBEQ},
    {PARAM_MultibandEnableEqualizer, kPARAM_MultibandEnableEqualizer},
    {PARAM_MultibandEqualizerBeforeMultiband, kPARAM_MultibandEqualizerBeforeMultiband},
    {PARAM_MultibandEnableClipping, kPARAM_MultibandEnableClipping},
    {ID_OPEN_MBBEHAV, kID_OPEN_MBBEHAV},
    {PARAM_MultibandLimiter, kPARAM_MultibandLimiter},
    {ID_OPEN_MBSETT, kID_OPEN_MBSETT},
    {PARAM_Multiband_FlatResponse, kPARAM_Multiband_FlatResponse},
    {ID_OPEN_MBVOICES, kID_OPEN_MBVOICES},
    {ID_OPEN_MB12, kID_OPEN_MB12},
    {PARAM_multiband_mb11_lock_band_1_2, kPARAM_multiband_mb11_lock_band_1_2},
    {ID_OPEN_MBARTIFACT, kID_OPEN_MBARTIFACT},
    {PARAM_Multiband_Steepness, kPARAM_Multiband_Steepness},
    {ID_OPEN_MBPOST, kID_OPEN_MBPOST},
    {PARAM_MultibandPostprocess, kPARAM_MultibandPostprocess},
    {ID_OPEN_MBLINK, kID_OPEN_MBLINK},
    {PARAM_MultibandLinkAttackSpeeds, kPARAM_MultibandLinkAttackSpeeds},
    {PARAM_MultibandLinkDecaySpeeds, kPARAM_MultibandLinkDecaySpeeds},
    {ID_OPEN_MBBANDS, kID_OPEN_MBBANDS},
    {PARAM_Multiband_Freq1, kPARAM_NATURALDYNAMICS_Freq_band0},
    {PARAM_MultibandEqualize1, kPARAM_MultibandEqualize1},
    {PARAM_MultibandVol1, kPARAM_MultibandVol1},
    {PARAM_MultibandAtt1, kPARAM_MultibandAtt1},
    {PARAM_MultibandDec1, kPARAM_MultibandDec1},
    {PARAM_MultibandClip1, kPARAM_MultibandClip1},
    {ID_SUBLEVEL_MULTIBAND5, kID_SUBLEVEL_MULTIBAND5},
    {ID_MULTIBAND5_MAIN, kID_OPEN_SINGLE_GEN1},
    {PARAM_multiband5_on, kPARAM_Singleband1_on},
    {PARAM_multiband5_combine_with_previous_filter, kPARAM_multiband5_combine_with_previous_filter},
    {ID_OPEN_MULTIBAND5_QUICKADJUST, kID_OPEN_SINGLEBAND1_QUICKADJUST},
    {PARAM_Multiband5_DensityDrive, kPARAM_Multiband3_DensityDrive},
    {PARAM_Multiband5_TotalMultiplier, kPARAM_Multiband3_DensityDrive},
    {ID_OPEN_Multiband5_SPEEDUP, kID_OPEN_Multiband5_SPEEDUP},
    {PARAM_Multiband5_allow_SPEEDUP, kPARAM_Singleband1A_legacy_limiter},
    {ID_OPEN_MULTIBAND5_MAINLEVELS, kID_OPEN_MULTIBAND3_MAINLEVELS},
    {PARAM_Multiband5_Drive, kPARAM_Multiband3_Drive},
    {PARAM_Multiband5_Amplification, kPARAM_Multiband3_Amplification},
    {PARAM_Multiband5_AttackMultiplier, kPARAM_Multiband3_AttackMultiplier},
    {PARAM_Multiband5_ReleaseMultiplier, kPARAM_Multiband3_ReleaseMultiplier},
    {PARAM_MULTIBAND5_HIDEMEDIAN, kPARAM_NCME_HIDEMEDIAN},
    {ID_OPEN_MULTIBAND5_NOFBANDS, kID_OPEN_MULTIBAND3_NOFBANDS},
    {PARAM_Multiband5_Bands, kPARAM_Multiband3_Bands},
    {ID_OPEN_MULTIBAND5_FLATNESS, kID_OPEN_NATURALDYNAMICS_FLATNESS},
    {PARAM_Multiband5_flat_frequency_response, kPARAM_NATURALDYNAMICS_flat_frequency_response},
    {PARAM_Multiband5_wavessquared, kPARAM_NATURALDYNAMICS_wavessquared},
    {PARAM_Multiband5__compatibility_skip_flat_frequency, kPARAM_Multiband4__compatibility_skip_flat_frequency},
    {ID_OPEN_MULTIBAND5_WIDEBAND_GATE, kID_OPEN_MULTIBAND5_WIDEBAND_GATE},
    {ID_OPEN_MULTIBAND5_COUPLING, kID_OPEN_NATURALDYNAMICS_COUPLING},
    {PARAM_Multiband5_band_coupling, kPARAM_NATURALDYNAMICS_band_coupling},
    {PARAM_Multiband5_band_coupling_only_pull_down, kPARAM_Multiband3_band_coupling_only_pull_down},
    {PARAM_Multiband5_loosen_lowest, kPARAM_NATURALDYNAMICS_loosen_lowest},
    {PARAM_Multiband5_loosen_highest, kPARAM_NATURALDYNAMICS_loosen_highest},
    {ID_OPEN_MULTIBAND5_LINKING, kID_OPEN_MULTIBAND3_LINKING},
    {PARAM_Multiband5_monitor_band0, kPARAM_NATURALDYNAMICS_monitor_band0},
    {ID_SUBLEVEL_MULTIBAND5_ATTACK, kID_OPEN_LLB_ATTACK},
    {PARAM_Multiband5_downspeed_band0, kPARAM_Llb_downspeed},
    {PARAM_Multiband5_attackSpeedThreshold_band0, kPARAM_Llb_attackSpeedThreshold},
    {PARAM_Multiband5_attackResistance_AutoFix_band0, kPARAM_Multiband5_attackResistance_AutoFix_band0},
    {PARAM_Multiband5_attackResistance_band0, kPARAM_Multiband5_attackResistance_band0},
    {PARAM_Multiband5_attackSpeedLetThrough_band0, kPARAM_Multiband5_attackSpeedLetThrough_band0},
    {PARAM_Multiband5_attack_oil_temperature_rise_speed_band0, kPARAM_Multiband5_attack_oil_temperature_rise_speed_band0},
    {ID_SUBLEVEL_MULTIBAND5_RELEASE, kID_OPEN_LLB_RELEASE},
    {PARAM_Multiband5_upspeed_band0, kPARAM_Llb_upspeed},
    {PARAM_Multiband5_releaseSpeedThreshold_band0, kPARAM_Llb_releaseSpeedThreshold},
    {PARAM_Multiband5_releaseResistance_AutoFix_band0, kPARAM_Multiband5_releaseResistance_AutoFix_band0},
    {PARAM_Multiband5_releaseResistance_band0, kPARAM_Multiband5_releaseResistance_band0},
    {PARAM_Multiband5_releaseSpeedLetThrough_band0, kPARAM_Multiband5_releaseSpeedLetThrough_band0},
    {PARAM_Multiband5_release_oil_temperature_rise_speed_band0, kPARAM_Multiband5_release_oil_temperature_rise_speed_band0},
    {PARAM_Multiband5_nonlinearRelease_band0, kPARAM_Llb_nonlinearRelease},
    {ID_SUBLEVEL_MULTIBAND5_GATE, kID_SUBLEVEL_MULTIBAND5_GATE},
    {ID_MULTIBAND5_GATE, kID_OPEN_LLB_GATE},
    {PARAM_Multiband5_gate_threshold_hard_band0, kPARAM_Llb_gate_threshold_hard},
    {PARAM_Multiband5_gate_threshold_soft_band0, kPARAM_Llb_gate},
    {PARAM_Multiband5_gate_speed_band0, kPARAM_Llb_gate_speed},
    {ID_SUBLEVEL_MULTIBAND5_LEVELS, kID_SUBLEVEL_MULTIBAND5_LEVELS},
    {PARAM_Multiband5_DensityDrive_band0, kPARAM_Multiband4_DensityDrive_band0},
    {PARAM_Multiband5_threshold_band0, kPARAM_Multiband3_Drive},
    {PARAM_Multiband5_knee_band0, kPARAM_Singleband1_knee},
    {PARAM_Multiband5_amplification_out_band0, kPARAM_Multiband3_amplification_out_band0},
    {ID_SUBLEVEL_MULTIBAND5_LIMIT, kID_OPEN_SINGLE_LIMIT1A},
    {PARAM_Multiband5_clip_band0, kPARAM_Singleband1_clip},
    {PARAM_Multiband5_limit_before_compress_band0, kPARAM_Singleband1A_limit_before_compress},
    {PARAM_Multiband5_legacy_limiter_band0, kPARAM_Singleband1A_legacy_limiter},
    {PARAM_Multiband5_clip_instead_band0, kPARAM_Multiband4_clip_instead_band0},
    {ID_SUBLEVEL_MULTIBAND5_SOUND, kID_SUBLEVEL_MULTIBAND4_SOUND},
    {ID_MULTIBAND5_SOUND, kID_MULTIBAND4_SOUND},
    {PARAM_Multiband5_feedback_band0, kPARAM_Singleband1_feedback},
    {PARAM_Multiband5_DetectionType_band0, kPARAM_NATURALDYNAMICS_DetectionType_band0},
    {PARAM_Multiband5_rms_size_band0, kPARAM_Multiband3_rms_size_band0},
    {PARAM_Multiband5_lookahead_band0, kPARAM_Llb_lookahead},
    {ID_SUBLEVEL_MULTIBAND5_BEHAVIOR, kID_SUBLEVEL_MULTIBAND5_BEHAVIOR},
    {PARAM_Multiband5_ratio_band0, kPARAM_Llb_ratio},
    {PARAM_Multiband5_max_release_speedup_band0, kPARAM_Llb_max_release_speedup},
    {PARAM_Multiband5_channel_separation_band0, kPARAM_NATURALDYNAMICS_channel_separation_band0},
    {PARAM_Multiband5_channel_linking_band0, kPARAM_Llb_channel_linking},
    {PARAM_Multiband5_lowpass_filter_start_band0, kPARAM_Llb_lowpass_filter_start},
    {ID_SUBLEVEL_MULTIBAND5_BANDS, kID_OPEN_MULTIBAND3_NOFBANDS},
    {ID_MULTIBAND5_MAIN_BANDS_DETAILS, kID_OPEN_MULTIBAND3_NOFBANDS},
    {PARAM_Multiband5_Freq_band0, kPARAM_NATURALDYNAMICS_Freq_band0},
    {PARAM_Multiband5_steepness_right_band0, kPARAM_NATURALDYNAMICS_steepness_right_band0},
    {PARAM_Multiband5_wavessquaredvalue_band0, kPARAM_NATURALDYNAMICS_wavessquaredvalue_band0},
    {PARAM_Multiband5_steepness_left_band1, kPARAM_NATURALDYNAMICS_steepness_left_band1},
    {ID_SUBLEVEL_HIYF, kID_SUBLEVEL_HIYF},
    {ID_HIYF_MAIN, kID_HIYF_MAIN},
    {PARAM_hiyf_on, kPARAM_hiyf_on},
    {PARAM_hiyf_highpass_detection_delossifier, kPARAM_hiyf_highpass_detection_delossifier},
    {PARAM_hiyf_before_mb, kPARAM_hiyf_before_mb},
    {PARAM_hiyf_volume, kPARAM_hiyf_volume},
    {PARAM_hiyf_shape_width, kPARAM_hiyf_shape_width},
    {PARAM_hiyf_shape_distance, kPARAM_hiyf_shape_distance},
    {PARAM_hiyf_start_at_freq_2, kPARAM_hiyf_start_at_freq_2},
    {PARAM_hiyf_start_at_freq_1, kPARAM_hiyf_start_at_freq_1},
    {PARAM_hiyf_peak_distance_maximum, kPARAM_hiyf_peak_distance_maximum},
    {PARAM_hiyf_shape_collect_immediately, kPARAM_hiyf_shape_collect_immediately},
    {PARAM_hiyf_x4, kPARAM_hiyf_x4},
    {PARAM_hiyf_on_beta008_one_band, kPARAM_hiyf_on_beta008_one_band},
    {ID_HIYF_MAIN_INSPECTRUM, kID_HIYF_MAIN_INSPECTRUM},
    {ID_HIYF_MAIN_OUTSPECTRUM, kID_HIYF_MAIN_OUTSPECTRUM},
    {ID_HIYF_MAIN_GATE, kID_HIYF_MAIN_GATE},
    {PARAM_hiyf_NoiseLevel, kPARAM_hiyf_NoiseLevel},
    {ID_SUBLEVEL_BANDPASS, kID_SUBLEVEL_BANDPASS},
    {ID_OPEN_OUTPUT_GEN, kID_OPEN_OUTPUT_GEN},
    {PARAM_LowpassFilterEnabled, kPARAM_LowpassFilterEnabled},
    {ID_OPEN_OUTPUT_HI, kID_OPEN_OUTPUT_HI},
    {PARAM_HighpassFilterFrequency, kPARAM_HighpassFilterFrequency},
    {PARAM_HighpassFilterPhaseLinearMode, kPARAM_HighpassFilterPhaseLinearMode},
    {PARAM_HighpassFilter_non_phase_linear_order, kPARAM_HighpassFilter_non_phase_linear_order},
    {PARAM_highpass_force_post_filter, kPARAM_highpass_force_post_filter},
    {PARAM_highpass_force_post_filter_avoid_artifacts, kPARAM_highpass_force_post_filter_avoid_artifacts},
    {ID_OPEN_OUTPUT_LOW, kID_OPEN_OUTPUT_LOW},
    {PARAM_LowpassFilterFrequency, kPARAM_LowpassFilterFrequency},
    {PARAM_LowpassBeforeProcessing, kPARAM_LowpassBeforeProcessing},
    {ID_SUBLEVEL_SINGLEBAND2, kID_SUBLEVEL_SINGLEBAND2},
    {ID_OPEN_SINGLE_GEN2, kID_OPEN_SINGLE_GEN1},
    {PARAM_Singleband2_on, kPARAM_Singleband1_on},
    {PARAM_Singleband2_Type12, kPARAM_Singleband1_Type12},
    {ID_OPEN_SINGLEBAND2_QUICKADJUST, kID_OPEN_SINGLEBAND1_QUICKADJUST},
    {PARAM_Singleband2_DensityDrive, kPARAM_Singleband2_DensityDrive},
    {PARAM_Singleband2_TotalMultiplier, kPARAM_Singleband1_TotalMultiplier},
    {ID_OPEN_Singleband3_SPEEDUP, kID_OPEN_LLB_SPEEDUP},
    {PARAM_Singleband3_allow_SPEEDUP, kPARAM_Singleband1A_legacy_limiter},
    {ID_OPEN_SINGLE_SPEEDS3, kID_OPEN_SINGLE_SPEEDS3},
    {PARAM_Singleband2_amplification, kPARAM_Multiband3_Drive},
    {PARAM_Singleband2_amplification_out, kPARAM_Multiband3_Amplification},
    {PARAM_Singleband2_threshold, kPARAM_Singleband2_threshold},
    {PARAM_Singleband3_threshold_stop, kPARAM_Singleband3_threshold_stop},
    {PARAM_Singleband2_knee, kPARAM_Singleband1_knee},
    {ID_OPEN_SINGLE_LIMIT3, kID_OPEN_SINGLE_LIMIT3},
    {PARAM_Singleband2_clip, kPARAM_Singleband1_clip},
    {PARAM_Singleband3_limit_speed, kPARAM_Singleband1A_limit_speed},
    {PARAM_Singleband3_limit_speed_right, kPARAM_Singleband3_limit_speed_right},
    {PARAM_Singleband2_limiter_attack_distortion, kPARAM_Singleband1_limiter_attack_distortion},
    {PARAM_Singleband2_clip_release, kPARAM_Singleband1_clip_release},
    {PARAM_Singleband3_limit_before_compress, kPARAM_Singleband3_limit_before_compress},
    {PARAM_Singleband3_legacy_limiter, kPARAM_Singleband3_legacy_limiter},
    {ID_OPEN_SINGLE_ATTACK3, kID_OPEN_LLB_ATTACK},
    {PARAM_Singleband2_downspeed, kPARAM_Llb_downspeed},
    {PARAM_Singleband3_attackSpeedThreshold, kPARAM_Llb_attackSpeedThreshold},
    {PARAM_Singleband2_attack_gamma, kPARAM_Singleband1_attack_gamma},
    {ID_OPEN_SINGLE_RELEASE3, kID_OPEN_SINGLE_RELEASE3},
    {PARAM_Singleband2_upspeed, kPARAM_Llb_upspeed},
    {PARAM_Singleband3_releaseSpeedThreshold, kPARAM_Llb_releaseSpeedThreshold},
    {PARAM_Singleband3_release_oil_temperature_rise_speed, kPARAM_Multiband5_release_oil_temperature_rise_speed_band0},
    {PARAM_Singleband3_nonlinearRelease, kPARAM_Llb_nonlinearRelease},
    {PARAM_Singleband2_brake, kPARAM_Singleband1_brake},
    {PARAM_Singleband2_release_gamma, kPARAM_Singleband1_release_gamma},
    {PARAM_Singleband2_up_travel_factor, kPARAM_Singleband1_up_travel_factor},
    {PARAM_Singleband2_continuous_release, kPARAM_Singleband2_continuous_release},
    {ID_OPEN_SINGLE_GATE3, kID_SUBLEVEL_MULTIBAND5_GATE},
    {PARAM_Singleband3_gate_speed, kPARAM_Llb_gate_speed},
    {PARAM_Singleband3_gate_threshold_hard, kPARAM_Llb_gate_threshold_hard},
    {PARAM_Singleband2_gate, kPARAM_Llb_gate},
    {ID_OPEN_SINGLE_FEEDBACK3, kID_SUBLEVEL_MULTIBAND4_SOUND},
    {PARAM_Singleband2_DetectionType, kPARAM_NATURALDYNAMICS_DetectionType_band0},
    {PARAM_Singleband2_itu1770_bass, kPARAM_Singleband1_itu1770_bass},
    {PARAM_Singleband2_itu1770_head, kPARAM_Singleband1_itu1770_head},
    {PARAM_Singleband2_feedback, kPARAM_Singleband1_feedback},
    {PARAM_Singleband3_lookahead, kPARAM_Llb_lookahead},
    {PARAM_Singleband2_lookahead, kPARAM_NATURALDYNAMICS_lookahead_band0},
    {PARAM_Singleband3_rms_size, kPARAM_Multiband3_rms_size_band0},
    {ID_OPEN_SINGLE_RATIO3, kID_SUBLEVEL_MULTIBAND5_BEHAVIOR},
    {PARAM_Singleband2_ratio, kPARAM_Llb_ratio},
    {PARAM_Singleband3_max_release_speedup, kPARAM_Llb_max_release_speedup},
    {PARAM_Singleband2_channel_separation, kPARAM_NATURALDYNAMICS_channel_separation_band0},
    {PARAM_Singleband3_channel_linking, kPARAM_Llb_channel_linking},
    {PARAM_Singleband3_lowpass_filter_start, kPARAM_Llb_lowpass_filter_start},
    {ID_OPEN_SINGLE_NONSTANDARDATTACK, kID_OPEN_SINGLE1_NONSTANDARDATTACK},
    {PARAM_Singleband2_fast_attack_on, kPARAM_Singleband1_fast_attack_on},
    {PARAM_Singleband2_fast_attack_ratio, kPARAM_Singleband1_fast_attack_ratio},
    {PARAM_Singleband2_fast_enable_minimum_drop, kPARAM_Singleband1_fast_enable_minimum_drop},
    {PARAM_Singleband2_fast_attack_faster, kPARAM_Singleband1_fast_attack_faster},
    {PARAM_Singleband2_fast_release_faster, kPARAM_Singleband1_fast_release_faster},
    {ID_OPEN_SINGLE_SPEEDS2A, kID_OPEN_SINGLE_SPEEDS1A},
    {PARAM_Singleband2_dynamic_rise, kPARAM_Singleband1_dynamic_rise},
    {PARAM_Singleband2_constant_to_1, kPARAM_Singleband1_constant_to_1},
    {ID_OPEN_SINGLE_TRADITIONAL, kID_SUBLEVEL_NATURALDYNAMICS_TRADITIONAL},
    {PARAM_Singleband2_RMS_block_size, kPARAM_NATURALDYNAMICS_RMS_block_size_band0},
    {PARAM_Singleband2_PEAK_base_value, kPARAM_NATURALDYNAMICS_PEAK_base_value_band0},
    {PARAM_Singleband2_PEAK_bass_sensitivity, kPARAM_NATURALDYNAMICS_PEAK_bass_sensitivity_band0},
    {PARAM_Singleband2_PEAK_bass_pow, kPARAM_NATURALDYNAMICS_PEAK_bass_pow_band0},
    {ID_SUBLEVEL_SINGLEBAND2_SIDECHAIN, kID_SUBLEVEL_LLB_SIDECHAIN},
    {ID_SUBLEVEL_SINGLEBAND, kID_SUBLEVEL_SINGLEBAND},
    {ID_SUBLEVEL_BASSEFFECTS, kID_SUBLEVEL_BASSEFFECTS},
    {ID_KelvundBass_PLACE_0, kPARAM_equalizer_before_mb},
    {ID_SUBLEVEL_BASSKELVUND, kID_SUBLEVEL_BASSKELVUND},
    {ID_OPEN_BASSKELVUND_GEN, kID_OPEN_BASSKELVUND_GEN},
    {PARAM_BassKelvund_Enabled, kPARAM_BassKelvund_Enabled},
    {ID_BM_PLACE, kPARAM_equalizer_before_mb},
    {PARAM_BassKelvund_place, kPARAM_equalizer_before_mb},
    {ID_OPEN_BASSKELVUND_AMP, kID_OPEN_BASSKELVUND_AMP},
    {PARAM_BASSKELVUND_multiply_effect, kPARAM_BASSKELVUND_multiply_effect},
    {PARAM_BASSKELVUND_even_min_amp, kPARAM_BASSKELVUND_even_min_amp},
    {PARAM_BASSKELVUND_even_max_amp, kPARAM_BASSKELVUND_even_max_amp},
    {PARAM_BASSKELVUND_lowpass_freq, kPARAM_BASSKELVUND_lowpass_freq},
    {PARAM_BASSKELVUND_lowpass_slope, kPARAM_BASSKELVUND_lowpass_slope},
    {PARAM_BASSKELVUND_output_highpass_freq, kPARAM_BASSKELVUND_output_highpass_freq},
    {PARAM_BASSKELVUND_output_highpass_slope, kPARAM_BASSKELVUND_output_highpass_slope},
    {PARAM_BASSKELVUND_output_lowpass_freq, kPARAM_BASSKELVUND_output_lowpass_freq},
    {PARAM_BASSKELVUND_output_lowpass_slope, kPARAM_BASSKELVUND_output_lowpass_slope},
    {ID_SUBLEVEL_BIYF, kID_SUBLEVEL_BIYF},
    {PARAM_biyf_on, kPARAM_biyf_on},
    {ID_BIYF_PLACE, kID_BIYF_PLACE},
    {PARAM_biyf_before_mb, kPARAM_biyf_before_mb},
    {PARAM_biyf_relative_non_phase_linear_hpf_frequency, kPARAM_biyf_relative_non_phase_linear_hpf_frequency},
    {ID_BIYF1_MAIN, kID_BIYF1_MAIN},
    {PARAM_biyf1_on, kPARAM_biyf1_on},
    {PARAM_biyf1_volume, kPARAM_biyf1_volume},
    {ID_BIYF1_INTERNAL, kID_BIYF1_INTERNAL},
    {PARAM_biyf1_lowpass_freq, kPARAM_biyf1_lowpass_freq},
    {PARAM_biyf1_lpf_pre_filter, kPARAM_biyf1_lpf_pre_filter},
    {PARAM_biyf1_drop_per_oct, kPARAM_biyf1_drop_per_oct},
    {PARAM_biyf1_drop_steepness, kPARAM_biyf1_drop_steepness},
    {PARAM_biyf1_prering_clip_level, kPARAM_biyf1_prering_clip_level},
    {PARAM_biyf1_voice_start_freq, kPARAM_biyf1_voice_start_freq},
    {PARAM_biyf1_lows_vs_voice_multiplier, kPARAM_biyf1_lows_vs_voice_multiplier},
    {ID_BIYF2_MAIN, kID_BIYF2_MAIN},
    {PARAM_biyf2_on, kPARAM_biyf2_on},
    {ID_SUBLEVEL_BASSBOOST, kID_SUBLEVEL_BASSBOOST},
    {ID_OPEN_BB_GEN, kID_OPEN_BB_GEN},
    {PARAM_BassBoost_Enabled, kPARAM_BassBoost_Enabled},
    {ID_OPEN_BB_PLACE, kPARAM_equalizer_before_mb},
    {PARAM_bassboost_before_mb, kPARAM_equalizer_before_mb},
    {ID_BASS_BOOST_LEGACY, kID_OPEN_AGC2_SPEEDUP},
    {PARAM_BASSTARDIZER_on, kPARAM_Singleband1A_legacy_limiter},
    {ID_OPEN_BB_STRENGTH, kID_OPEN_BB_STRENGTH},
    {PARAM_BassBoost_Strength2, kPARAM_BassBoost_Strength2},
    {ID_OPEN_BB_FREQS, kID_OPEN_BB_FREQS},
    {PARAM_BassBoost_Freq1, kPARAM_BassBoost_Freq1},
    {PARAM_BassBoost_Freq2, kPARAM_BassBoost_Freq2},
    {PARAM_BassBoost_HarmonicsFreq1, kPARAM_BassBoost_HarmonicsFreq1},
    {PARAM_BassBoost_HarmonicsFreq2, kPARAM_BassBoost_HarmonicsFreq2},
    {ID_OPEN_BB_BEHAVIOR, kID_OPEN_BB_BEHAVIOR},
    {PARAM_BassBoost_ClipLevelIsRelative, kPARAM_BassBoost_ClipLevelIsRelative},
    {PARAM_BassBoost_ClipLevel, kPARAM_BassBoost_ClipLevel},
    {PARAM_BassBoost_PreserveLouderPeaks, kPARAM_BassBoost_PreserveLouderPeaks},
    {ID_SUBLEVEL_BASSCLIPPER, kID_SUBLEVEL_BASSCLIPPER},
    {ID_OPEN_BASSCLIPPER, kID_OPEN_BASSCLIPPER},
    {PARAM_BassClipper_Enabled, kPARAM_BassClipper_Enabled},
    {ID_OPEN_BASSCLIPPER_PLACE, kPARAM_equalizer_before_mb},
    {PARAM_BassClipper_Location, kPARAM_equalizer_before_mb},
    {PARAM_BASSCLIPPER_lowpass_freq, kPARAM_BASSCLIPPER_lowpass_freq},
    {PARAM_BASSCLIPPER_lowpass_slope, kPARAM_BASSCLIPPER_lowpass_slope},
    {PARAM_BASSCLIPPER_output_lowpass_freq, kPARAM_BASSCLIPPER_output_lowpass_freq},
    {PARAM_BASSCLIPPER_output_lowpass_slope, kPARAM_BASSCLIPPER_output_lowpass_slope},
    {ID_BASSCLIPPER_FREQS, kID_BASSCLIPPER_FREQS},
    {PARAM_BASSCLIPPER_clipper_mode, kPARAM_BASSCLIPPER_clipper_mode},
    {PARAM_BASSCLIPPER_extra_soft_mode, kPARAM_BASSCLIPPER_extra_soft_mode},
    {PARAM_BASSCLIPPER_reduce_valleys, kPARAM_BASSCLIPPER_reduce_valleys},
    {PARAM_BASSCLIPPER_drive, kPARAM_BASSCLIPPER_drive},
    {PARAM_BASSCLIPPER_threshold, kPARAM_BASSCLIPPER_threshold},
    {ID_SUBLEVEL_LIMITINGCLIPPING, kID_SUBLEVEL_LIMITINGCLIPPING},
    {ID_OPEN_GENCOM_HARDLIMIT, kID_OPEN_GENCOM_HARDLIMIT},
    {PARAM_HardLimit, kPARAM_HardLimit},
    {PARAM_HardLimit_Faster, kPARAM_HardLimit_Faster},
    {ID_OPEN_GENCOM_LOSSY, kID_OPEN_GENCOM_LOSSY},
    {PARAM_SpikeProtection_preemphasize_on, kPARAM_SpikeProtection_preemphasize_on},
    {PARAM_SpikeProtection_preemphasize_emphasis, kPARAM_SpikeProtection_preemphasize_emphasis},
    {ID_OPEN_GENCOM_LOSSY_FM, kID_OPEN_GENCOM_LOSSY_FM},
    {ID_SUBLEVEL_FINALLIMITER, kID_SUBLEVEL_FINALLIMITER},
    {PARAM_FinalLimiterEnabled, kPARAM_FinalLimiterEnabled},
    {PARAM_FinalLimiterPreAmp, kPARAM_FinalLimiterPreAmp},
    {PARAM_FinalLimiterPreLimit, kPARAM_FinalLimiterPreLimit},
    {PARAM_FinalLimiterPreLimitVolume, kPARAM_FinalLimiterPreLimitVolume},
    {ID_SUBLEVEL_LOUDNESS, kID_SUBLEVEL_LOUDNESS},
    {ID_OPEN_CLIPVOL, kID_OPEN_CLIPVOL},
    {PARAM_LoudnessOn, kPARAM_LoudnessOn},
    {PARAM_Loudness, kPARAM_Loudness},
    {PARAM_Loudness_Normal, kPARAM_Loudness_Normal},
    {ID_OPEN_GENCOM_OVERSAMPLE, kID_OPEN_GENCOM_OVERSAMPLE},
    {PARAM_MAIN_loudness_oversampling_on, kPARAM_MAIN_loudness_oversampling_on},
    {ID_OPEN_COMPOSITE2, kID_OPEN_COMPOSITE2},
    {ID_OPEN_ALLOWQUADRATURE2, kID_OPEN_ALLOWQUADRATURE2},
    {ID_OPEN_MULTIPATH_STEREO2, kID_OPEN_MULTIPATH_STEREO2},
    {PARAM_MultipathStereo_on, kPARAM_MultipathStereo_on},
    {PARAM_MultipathStereo_Filter1, kPARAM_MultipathStereo_Filter1},
    {PARAM_MultipathStereo_Filter2, kPARAM_MultipathStereo_Filter2},
    {PARAM_MultipathStereo_MaxAngle, kPARAM_MultipathStereo_MaxAngle},
    {PARAM_MultipathStereo_StereoCenterBass, kPARAM_MultipathStereo_StereoCenterBass},
    {PARAM_MultipathStereo_StereoCenterBass_Freq, kPARAM_MultipathStereo_StereoCenterBass_Freq},
    {ID_OPEN_GENCOM_BASSCLIPPER, kID_OPEN_GENCOM_BASSCLIPPER},
    {PARAM_clipper_run_as_limiter, kPARAM_clipper_run_as_limiter},
    {PARAM_clipper_limit_instead_attack_time_ms, kPARAM_clipper_limit_instead_attack_time_ms},
    {PARAM_clipper_limit_instead_release_time_ms, kPARAM_clipper_limit_instead_release_time_ms},
    {PARAM_clipper_limit_instead_bass_size_hz, kPARAM_clipper_limit_instead_bass_size_hz},
    {PARAM_clipper_limit_instead_smooth_to_right_time, kPARAM_clipper_limit_instead_smooth_to_right_time},
    {PARAM_clipper_limit_instead_bass_sensitivity, kPARAM_clipper_limit_instead_bass_sensitivity},
    {PARAM_clipper_limit_instead_maximum_relative_time, kPARAM_clipper_limit_instead_maximum_relative_time},
    {ID_SUBLEVEL_LOUDNESS_BASS, kID_SUBLEVEL_LOUDNESS_BASS},
    {ID_OPEN_CLIPBASS, kID_OPEN_CLIPBASS},
    {PARAM_clipper_bassshape_strength, kPARAM_clipper_bassshape_strength},
    {PARAM_clipper_bassshape_maxharmfreq, kPARAM_clipper_bassshape_maxharmfreq},
    {ID_OPEN_CLIPBASSDC, kID_OPEN_CLIPBASSDC},
    {PARAM_LoudnessRemoveDC, kPARAM_LoudnessRemoveDC},
    {ID_OPEN_CLIPBASSBOOST, kID_OPEN_CLIPBASSBOOST},
    {ID_SUBLEVEL_LOUDNESS_HIGHS, kID_SUBLEVEL_LOUDNESS_HIGHS},
    {ID_OPEN_CLIPHIGHS, kID_OPEN_CLIPHIGHS},
    {PARAM_MAIN_loudness_deesser, kPARAM_MAIN_loudness_deesser},
    {PARAM_deesser_slope, kPARAM_deesser_slope},
    {ID_OPEN_CLIPHIGHS_HOLE, kID_OPEN_CLIPHIGHS_HOLE},
    {PARAM_clipper_new_highs_gap_protection_LoudHighsGapProtectionMethod, kPARAM_clipper_new_highs_gap_protection_LoudHighsGapProtectionMethod},
    {PARAM_clipper_new_highs_gap_protection, kPARAM_clipper_new_highs_gap_protection},
    {PARAM_clipper_new_bass_gap_protection_on, kPARAM_clipper_new_bass_gap_protection_on},
    {PARAM_clipper_new_bass_gap_protection_bassfreq, kPARAM_clipper_new_bass_gap_protection_bassfreq},
    {PARAM_clipper_new_bass_gap_protection_separate_stages, kPARAM_clipper_new_bass_gap_protection_separate_stages},
    {PARAM_new_highs_gap_protection_threshold, kPARAM_new_highs_gap_protection_threshold},
    {PARAM_clipper_highs_gap_protection_always, kPARAM_clipper_highs_gap_protection_always},
    {PARAM_clipper_highs_gap_protection_always_hq, kPARAM_clipper_highs_gap_protection_always_hq},
    {PARAM_clipper_highs_gap_protection_preemphasized, kPARAM_clipper_highs_gap_protection_preemphasized},
    {PARAM_clipper_highs_gap_protection_preemphasized_hq, kPARAM_clipper_highs_gap_protection_preemphasized_hq},
    {ID_SUBLEVEL_LOUDNESS_CPU, kID_SUBLEVEL_LOUDNESS_CPU},
    {PARAM_clipper_quality, kPARAM_clipper_quality},
    {PARAM_clipper_small_overlap_lq_mode, kPARAM_clipper_small_overlap_lq_mode},
    {PARAM_clipper_oversample_lq_mode, kPARAM_clipper_oversample_lq_mode},
    {PARAM_Loudness_reflection_strength, kPARAM_Loudness_reflection_strength},
    {ID_SUBLEVEL_LOUDNESS_DISTORTION, kID_SUBLEVEL_LOUDNESS_DISTORTION},
    {ID_OPEN_CLIPPROTECT, kID_OPEN_CLIPPROTECT},
    {PARAM_bass_clip_enabled, kPARAM_bass_clip_enabled},
    {PARAM_Loudness_sloppy_followup_distortion, kPARAM_Loudness_sloppy_followup_distortion},
    {PARAM_clipper_protect_voice_vibrations, kPARAM_clipper_protect_voice_vibrations},
    {ID_OPEN_CLIPPROTECT_BASS_DELAY, kID_OPEN_CLIPPROTECT_BASS_DELAY},
    {PARAM_bass_clipping_delay, kPARAM_bass_clipping_delay},
    {PARAM_bass_clipping_delay_maxlevel, kPARAM_bass_clipping_delay_maxlevel},
    {PARAM_bass_clipping_delay_strength, kPARAM_bass_clipping_delay_strength},
    {PARAM_bass_clipping_delay_response_speed, kPARAM_bass_clipping_delay_response_speed},
    {ID_OPEN_CLIPPROTECT_STAGE1_EXTRALOWBASS, kID_OPEN_CLIPPROTECT_STAGE1_EXTRALOWBASS},
    {PARAM_stage1_clipper_lowbass_on, kPARAM_stage1_clipper_lowbass_on},
    {PARAM_stage1_clipper_lowbass_static_clip_stopfreq_1, kPARAM_stage1_clipper_lowbass_static_clip_stopfreq_1},
    {PARAM_stage1_clipper_lowbass_static_clip_stopfreq_2, kPARAM_stage1_clipper_lowbass_static_clip_stopfreq_2},
    {PARAM_stage1_lowbass_clip_level, kPARAM_stage1_lowbass_clip_level},
    {PARAM_stage1_clipper_bass_strict_clipping_reps, kPARAM_stage1_clipper_bass_strict_clipping_reps},
    {ID_OPEN_CLIPPROTECT_BASS, kID_OPEN_CLIPPROTECT_BASS},
    {PARAM_clipper_reduce_asymmetric_bass, kPARAM_clipper_reduce_asymmetric_bass},
    {PARAM_bass_clipping_smooth_slope, kPARAM_bass_clipping_smooth_slope},
    {PARAM_clipper_lowbass_static_clip_stopfreq_1, kPARAM_stage1_clipper_lowbass_static_clip_stopfreq_1},
    {PARAM_clipper_lowbass_static_clip_stopfreq_2, kPARAM_stage1_clipper_lowbass_static_clip_stopfreq_2},
    {PARAM_Loudness_strict_never_raise_above, kPARAM_Loudness_strict_never_raise_above},
    {PARAM_Loudness_clipat, kPARAM_Loudness_clipat},
    {PARAM_bass_legacy_855_bass_clipper, kPARAM_bass_legacy_855_bass_clipper},
    {ID_OPEN_CLIPPROTECT_STAGE3_EXTRALOWBASS, kID_OPEN_CLIPPROTECT_STAGE3_EXTRALOWBASS},
    {PARAM_stage3_clipper_lowbass_on, kPARAM_stage3_clipper_lowbass_on},
    {ID_OPEN_CLIPPROTECT_BASS_MIDS, kID_OPEN_CLIPPROTECT_BASS_MIDS},
    {PARAM_Loudness_abdp_mids_clipping_level, kPARAM_Loudness_abdp_mids_clipping_level},
    {PARAM_clipper_bass_nonconstant_tone_sensitivity, kPARAM_clipper_bass_nonconstant_tone_sensitivity},
    {PARAM_clipper_smoothe_mids_width, kPARAM_clipper_smoothe_mids_width},
    {PARAM_clipper_smoothe_peak_detection_steepness, kPARAM_clipper_smoothe_peak_detection_steepness},
    {ID_OPEN_CLIPPROTECT_BASS_HIGHS, kID_OPEN_CLIPPROTECT_BASS_HIGHS},
    {PARAM_Loudness_abdp_highs_clipping_level, kPARAM_Loudness_abdp_highs_clipping_level},
    {PARAM_clipper_bass_nonconstant_tone_sensitivity_highs, kPARAM_clipper_bass_nonconstant_tone_sensitivity_highs},
    {PARAM_clipper_bass_allowed_highs_distortion, kPARAM_clipper_bass_allowed_highs_distortion},
    {PARAM_clipper_highs_protection_reps, kPARAM_clipper_highs_protection_reps},
    {PARAM_clipper_highs_priority, kPARAM_clipper_highs_priority},
    {ID_SUBLEVEL_LOUDNESS_OPEN, kID_SUBLEVEL_LOUDNESS_OPEN},
    {ID_OPEN_CLIPOPEN, kID_OPEN_CLIPOPEN},
    {PARAM_clipper_hiss_local_distortion_multiplier, kPARAM_clipper_hiss_local_distortion_multiplier},
    {PARAM_clipper_hiss_longterm_distortion_multiplier, kPARAM_clipper_hiss_longterm_distortion_multiplier},
    {PARAM_clipper_hiss_local_distortion_multiplier_beepsens, kPARAM_clipper_hiss_local_distortion_multiplier_beepsens},
    {PARAM_clipper_max_audio_time_spread_short, kPARAM_clipper_max_audio_time_spread_short},
    {PARAM_clipper_max_audio_time_spread_medium, kPARAM_clipper_max_audio_time_spread_medium},
    {ID_OPEN_PRIORITIZEMIDS, kID_OPEN_PRIORITIZEMIDS},
    {PARAM_clipper_prioritize_mids, kPARAM_clipper_prioritize_mids},
    {ID_OPEN_CLIPARTISTIC, kID_OPEN_CLIPARTISTIC},
    {PARAM_Loudness_dirty_bass_protection, kPARAM_Loudness_dirty_bass_protection},
    {PARAM_Loudness_allow_more_distortion, kPARAM_Loudness_allow_more_distortion},
    {PARAM_MAIN_loudness_allow_more_distortion_highs, kPARAM_MAIN_loudness_allow_more_distortion_highs},
    {PARAM_disable_distortion_on_tones, kPARAM_disable_distortion_on_tones},
    {PARAM_disable_distortion_on_little_highs, kPARAM_disable_distortion_on_little_highs},
    {ID_OPEN_SPARKLINGHIGHS, kID_OPEN_SPARKLINGHIGHS},
    {PARAM_sparkling_highs_on, kPARAM_sparkling_highs_on},
    {PARAM_sparkling_highs_multiplier, kPARAM_sparkling_highs_multiplier},
    {PARAM_small_filter_minimum_spread, kPARAM_small_filter_minimum_spread},
    {PARAM_big_filter_highs_distortion, kPARAM_MAIN_loudness_allow_more_distortion_highs},
    {ID_OPEN_CLIPDISTORTIONPER, kID_OPEN_CLIPDISTORTIONPER},
    {PARAM_ControlledDistortion, kPARAM_ControlledDistortion},
    {PARAM_ControlledDistortion_lowerlimit, kPARAM_ControlledDistortion_lowerlimit},
    {PARAM_ControlledDistortion_sensitivity, kPARAM_ControlledDistortion_sensitivity},
    {PARAM_ControlledDistortion_threshold, kPARAM_ControlledDistortion_threshold},
    {PARAM_ControlledDistortion_controlled_distortion_sand_filter_width, kPARAM_ControlledDistortion_controlled_distortion_sand_filter_width},
    {PARAM_ControlledDistortion_controlled_distortion_sand_filter_threshold, kPARAM_ControlledDistortion_controlled_distortion_sand_filter_threshold},
    {ID_SUBLEVEL_LOUDNESS_DAZURE, kID_SUBLEVEL_LOUDNESS_DAZURE2},
    {ID_OPEN_CLIPDAZURE, kID_OPEN_CLIPDAZURE2},
    {ID_OPEN_DAZURE_CPU, kID_OPEN_DAZURE_CPU2},
    {PARAM_clipper_dazuremask_amplification, kPARAM_clipper_dazuremask_amplification},
    {PARAM_dazure_skip_smoothing, kPARAM_dazure_skip_smoothing},
    {PARAM_dazure_faster_smoothing, kPARAM_dazure_faster_smoothing},
    {ID_OPEN_RF3, kID_OPEN_RF3},
};

const int kHelpTextRowCount = static_cast<int>(sizeof(kHelpTextRows) / sizeof(kHelpTextRows[0]));
