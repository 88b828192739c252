/*
 * Fills the property page by appending to one layout in reading order: items and groups land in
 * the tab opened last. Parameters are named by plain strings, so renaming an input means changing
 * its name here too. The "File Name" group is written out call by call because its folder item
 * needs a control type, which the shared helper leaves empty.
 */
#include "KelvaneDataShaderPage.h"

#include <initializer_list>

#include <xsi_decl.h>
#include <xsi_ppgitem.h>
#include <xsi_ppglayout.h>
#include <xsi_string.h>

using namespace XSI;

namespace
{
// An empty label and control type leave both to the host.
void addItems(PPGLayout& layout, std::initializer_list<const wchar_t*> parameterNames)
{
    for (const wchar_t* name : parameterNames)
        layout.AddItem(name, L"", L"");
}

void addGroup(PPGLayout& layout, const wchar_t* label, std::initializer_list<const wchar_t*> parameterNames)
{
    // The group stays open until EndGroup, so the items have to be added between the two calls.
    layout.AddGroup(label, true, 0);
    addItems(layout, parameterNames);
    layout.EndGroup();
}
} // namespace

void layoutPropertyPage(PPGLayout& layout)
{
    layout.AddTab(L"Ocean Parameters");
    addGroup(layout, L"Ocean Parameters",
             {L"resolution", L"oceanScale", L"oceanDepth", L"surfaceTension", L"seed", L"time", L"repeatTime",
              L"use_uv_input"});
    addGroup(layout, L"Wave Parameters", {L"waveHeight", L"velocity", L"waveSpeed", L"chopAmount", L"cutoff"});
    addGroup(layout, L"Wind Parameters", {L"windDir", L"damp", L"windAlign"});
    addGroup(layout, L"Misc", {L"fade", L"transform"});

    layout.AddTab(L"Foam Parameters");
    addItems(layout, {L"rawOutput"});
    addGroup(layout, L"Non raw options", {L"invertFoam", L"gamma", L"brightness", L"fmin", L"fmax"});

    layout.AddTab(L"File Output");
    addItems(layout, {L"writeFile"});
    layout.AddGroup(L"File Name", true, 0);
    // The picker starts in the parameter's siUIInitialDir folder.
    layout.AddItem(L"outputFolder", L"", siControlFolder);
    addItems(layout, {L"postfix", L"currentFrame"});
    layout.EndGroup();
}
