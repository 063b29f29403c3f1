#pragma once

// Tests never report to the publisher's built-in endpoints: outside the tests that check the
// sending against the loopback service, usage events are dropped. Fixtures that watch the
// events restore this, never the real sending, when they end.
void DropUsageEvents();
