const scroller = document.querySelector('[data-testid="conversation-panel-messages"], .MessageList, [role="main"], main') ||
  document.scrollingElement || document.documentElement;
if (!scroller) return JSON.stringify({ ok: false, error: 'No scrollable container' });
try {
  if (DIR === 'top') scroller.scrollTo({ top: 0, behavior: 'instant' });
  else if (DIR === 'bottom') scroller.scrollTo({ top: scroller.scrollHeight, behavior: 'instant' });
  else if (DIR === 'up') scroller.scrollBy({ top: -PX, behavior: 'instant' });
  else scroller.scrollBy({ top: PX, behavior: 'instant' });
} catch (e) {}
const range = Math.max(1, scroller.scrollHeight - scroller.clientHeight);
return JSON.stringify({ ok: true, direction: DIR, progressPercent: Math.round(scroller.scrollTop / range * 100) });
