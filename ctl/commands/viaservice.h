#pragma once
// What the commands share when borvd holds their sign: its playlist as an image, a job waited for
// to its end, a refusal told.

#include "core/playlist/eepromimage.h"
#include "ctl/context.h"
#include "ctl/serviceclient.h"

class ProgressLine;

// A failed answer told in the context; its exit code.
int toldFailure(const Context& context, const ServiceAnswer& answer);

// The playlist borvd says the sign holds, as the image of the context's EEPROM type; a failure told.
int heldImage(const Context& context, ServiceClient& service, borv::EepromImage& image);

// The job a command's answer holds ("job"), asked for until it ends; ExitOk when it is done, else
// its error told with `failed` before it. Ctrl+C stops the waiting, not the job. With progress,
// the write's passes as borvd reports them.
int waitForJob(const Context& context, ServiceClient& service, const ServiceAnswer& taken,
               const QString& failed, ProgressLine* progress = nullptr);
