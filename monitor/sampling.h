// The sampling cycle: the application's idle action takes a sample when "Test Seconds" have
// passed, stores it in the history rings and decides the alarm.
#pragma once

#include <ctime>

#include "monitor/resources.h"
#include "platform/kernel/win16.h"

struct SamplingState {
  DWORD lastSampleTime;
  bool forceSample;
  bool replayActive;
  bool firstIdle;
  DWORD lastFloatTime;
  bool alarmActive;
};

// The main window's display state and layout (set by the window whenever its state changes),
// and the graph columns a sample asks the next paint to draw.
struct MonitorDisplay {
  HWND mainWindow;       // 0 until the main window is made
  int16_t displayState;  // 0 iconic, 1 small, 2 large
  bool historyView;
  bool fullRepaintPending;
  bool ledsCreated;
  int16_t rowLeft, rowTop, rowHeight, rowGap, barWidth, barExtra;
  int16_t graphLeft, graphTop, graphWidth, graphHeight;
  int16_t graphPosition, graphFrom, graphTo;
  RECT rowRect[5];  // the gauge rows of the layout, as the last sample computed them
};

// The results of the accounting step of a sample, as the history stores them.
struct AccountingFigures {
  int16_t gdiItemCount;
  char firstStarted[9];
  char firstEnded[9];
};

extern SamplingState sampling;
extern MonitorDisplay monitorDisplay;

// True when `interval` ms have passed since `start`: now > start + interval. The difference is
// taken modulo 2^32, so the test still holds when the tick count wraps; a negative interval
// counts as passed at once.
bool IntervalElapsed(DWORD now, DWORD start, int32_t interval);

// InitMainWindow's part: clear the history, both ring indexes 0, the first idle call pending.
void PrepareFirstIdle();

// The application's IdleAction.
void MonitorIdleAction();

// One sample.
void TakeSample();

// How long the idle action has nothing to do unless input comes: until the next sample and the
// next float-on-top refresh fall due; -1 when neither is timed (the replay holds the sampling
// and the window does not float).
int32_t MsUntilNextDuty();

// The alarm rule over all five kinds, and the same rule for one kind (the bells of the rows).
bool EvaluateAlarm();
bool KindBeyondThreshold(ResourceKind kind);

// "hh:mm:ss" of the local time of day.
void FormatTimeOfDay(time_t t, char text[9]);

// The calendar time a sample takes (the machine's clock).
time_t SampleTime();
