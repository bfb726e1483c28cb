#pragma once

// The effect file of the effect and widget tests.
namespace enginetest {

// A dialog that fades in and out, a timer that runs backward, a slide to the right, and an effect whose functions
// end its owner.
inline constexpr const char* kEffectXml = R"(<?xml version="1.0"?>
<effects>
  <constants>
    <const name="Match3PosX" val="600"/>
    <const name="CareerAchievX"/>
    <const name="NotAConstant" val="5"/>
  </constants>
  <effect name="dialog">
    <timers>
      <timer name="show" type="usual" ftime="0.5" direction="forward">
        <control id="0" type="point" starttime="0" function="DlgShow" active="1"/>
        <control id="1" type="range" starttime="0" endtime="0.5" function="DlgFadeIn" active="1"/>
      </timer>
      <timer name="hide" type="usual" ftime="0.5" direction="forward">
        <control id="0" type="range" starttime="0" endtime="0.5" function="DlgFadeOut" active="1"/>
        <control id="1" type="point" starttime="0.5" function="DlgHide" active="1"/>
      </timer>
    </timers>
    <messages>
      <message name="onshow" timer_id="hide" command="stop"/>
      <message name="onshow" timer_id="show" command="start"/>
      <message name="onhide" timer_id="show" command="stop"/>
      <message name="onhide" timer_id="hide" command="start"/>
      <message name="hold" timer_id="show" command="pause"/>
      <message name="go_on" timer_id="show" command="resume"/>
      <message name="odd" timer_id="no_such_timer" command="start"/>
      <message name="odd" timer_id="show" command="jump"/>
      <message name="odd" timer_id="DlgHide" command="call"/>
      <message name="odd" timer_id="NoSuchFunction" command="call"/>
    </messages>
  </effect>
  <effect name="back">
    <timers><timer name="t" type="usual" ftime="1" direction="backward"/></timers>
    <messages>
      <message name="restart" timer_id="t" command="stop"/>
      <message name="restart" timer_id="t" command="start"/>
    </messages>
  </effect>
  <effect name="slide">
    <timers>
      <timer name="t" type="usual" ftime="0.1" direction="forward">
        <control id="0" type="range" starttime="0" endtime="0.1" function="DlgShiftToRight" active="1"/>
      </timer>
    </timers>
    <messages><message name="go" timer_id="t" command="start"/></messages>
  </effect>
  <effect name="ending">
    <timers>
      <timer name="first" type="usual" ftime="1" direction="forward">
        <control id="0" type="point" starttime="0.5" function="DlgHide" active="1"/>
        <control id="1" type="point" starttime="0.5" function="DlgSetAlpha0" active="1"/>
      </timer>
      <timer name="second" type="usual" ftime="1" direction="forward">
        <control id="0" type="point" starttime="0.5" function="DlgSetAlpha0" active="1"/>
      </timer>
    </timers>
    <messages>
      <message name="go" timer_id="first" command="start"/>
      <message name="go" timer_id="second" command="start"/>
      <message name="end_now" timer_id="first" command="start"/>
    </messages>
  </effect>
</effects>)";

}  // namespace enginetest
