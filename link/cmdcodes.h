#pragma once
// Every command code of the machine protocol in one place.  A request carries its code in
// the frame's command field; a notification carries code | 0x8000.

#include <QtGlobal>

namespace CmdCode {

// Frame kinds carried in the command field.
constexpr quint16 ErrorReply = 0x0000;  // the peer did not know the request
constexpr quint16 Reply = 0x8000;
constexpr quint16 NotifyBit = 0x8000;
constexpr quint16 FirstRequest = 0x0001;
constexpr quint16 LastRequest = 0x7FFF;

// Files, settings and the machine's own system.
constexpr quint16 ReadFile = 2;          // read one file block (also served by the panel)
constexpr quint16 WriteFile = 3;         // write one file block (also served by the panel)
constexpr quint16 FileChanged = 4;       // notification: string file name
constexpr quint16 Password = 5;          // access password check
constexpr quint16 RunCommand = 6;        // run a shell command
constexpr quint16 Describe = 7;          // device descriptor (served by the panel)
constexpr quint16 GetSetting = 9;        // read a local setting
constexpr quint16 SetSetting = 10;       // write a local setting
constexpr quint16 SlideshowTime = 11;
constexpr quint16 BatteryQuery = 12;
constexpr quint16 StorageInfo = 13;
constexpr quint16 GetSettingB = 14;      // read a value by key (layout of GetSetting)
constexpr quint16 SetSettingB = 15;      // write a value by key (layout of SetSetting)

// Presets.
constexpr quint16 RecallPreset = 256;
constexpr quint16 StorePreset = 257;
constexpr quint16 CurrentPreset = 258;
constexpr quint16 PresetChanged = 259;   // notification: string file name
constexpr quint16 QueryPair = 260;

// DSP blocks.
constexpr quint16 DspRead = 262;
constexpr quint16 DspWrite = 263;
constexpr quint16 DspChanged = 264;      // notification

// Song player, library and recorder: 288 to 333.
constexpr quint16 PlayerFirst = 288;
constexpr quint16 PlayerSelect = 288;    // play by index or by name
constexpr quint16 PlayerPlay = 289;
constexpr quint16 PlayerPause = 290;
constexpr quint16 PlayerStop = 291;
constexpr quint16 PlayerSeek = 292;
constexpr quint16 PlayerCurrentSong = 293;
constexpr quint16 PlayerStatus = 294;
constexpr quint16 PlayerNext = 295;
constexpr quint16 PlayerPrevious = 296;
constexpr quint16 PlayerAutoPlay = 297;
constexpr quint16 PlayerSongChangedN = 298;    // notification: current-song record
constexpr quint16 PlayerStatusN = 299;         // notification: status record
constexpr quint16 SongCount = 300;
constexpr quint16 SongRecord = 301;
constexpr quint16 SongCountN = 302;            // notification: song count
constexpr quint16 RecordFile = 303;            // start recording or choose the destination
constexpr quint16 RecordStop = 304;
constexpr quint16 RecorderStatus = 305;
constexpr quint16 RecorderStatusN = 306;       // notification: recorder status record
constexpr quint16 GroupCount = 307;
constexpr quint16 GroupRecord = 308;
constexpr quint16 CurrentGroup = 309;
constexpr quint16 SelectGroup = 310;
constexpr quint16 GroupCountN = 311;           // notification: group count
constexpr quint16 CurrentGroupN = 312;         // notification: current-group record
constexpr quint16 CreateGroup = 313;
constexpr quint16 RenameGroup = 314;
constexpr quint16 DeleteGroup = 315;
constexpr quint16 AddSongs = 316;
constexpr quint16 DeleteSongs = 317;
constexpr quint16 ReorderSongs = 318;
constexpr quint16 CopySongs = 319;
constexpr quint16 CopyProgressN = 320;         // notification: done, total
constexpr quint16 StatusPoll = 321;
constexpr quint16 ChangeTempo = 322;
constexpr quint16 TempoProgressN = 323;        // notification: done, total
constexpr quint16 RenameSong = 324;
constexpr quint16 SaveListToUsb = 325;
constexpr quint16 SaveSongData = 326;
constexpr quint16 SongChangedN = 327;          // notification: song record
constexpr quint16 RenameCategory = 328;
constexpr quint16 LibraryBackup = 329;
constexpr quint16 LibraryRestore = 330;
constexpr quint16 PlayerFade = 333;
constexpr quint16 PlayerLast = 333;

// Streamer box.
constexpr quint16 StreamerRead = 513;
constexpr quint16 StreamerWrite = 514;
constexpr quint16 StreamerStateN = 515;        // notification

constexpr quint16 notifyField(quint16 code) { return quint16(code | NotifyBit); }

}  // namespace CmdCode
