#pragma once
// Share targets of the native plug-in; COMMON is the system share sheet.

enum class NativeShare : int { FACEBOOK = 0, TWITTER = 1, WHATSAPP = 2, INSTAGRAM = 3, COMMON = 4 };
