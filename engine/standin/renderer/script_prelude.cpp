// What every page's script environment holds before the page's scripts run (ES5): the document
// and its elements, events and their listeners, location, navigator's storage quota, console,
// dialogs and window.open. The natives `N` are the renderer's; the function returns the hooks
// the renderer calls (sync, dispatch, quota, fileChosen). Neither is reachable by pages.
#include "standin/renderer/script_prelude.h"

namespace standin {

// The text is evaluated as one function expression, and its statements depend on their order.
// Setting document.activeElement asks N for the body and builds its Element at once, so the nodes
// and styleTexts tables, the inherit calls and the property getters must come before it. N.title,
// N.body and N.url are also called while the function runs, so the page has to be available to the
// natives by then. The raw string ends at the first closing parenthesis followed by JS and a
// quote, so the script must not contain that sequence.
const char kScriptPrelude[] = R"JS((function (N, global) {
  function hidden(object, name, value) {
    Object.defineProperty(object, name, {value: value, writable: true, enumerable: false, configurable: false});
  }
  function inherit(Child, Parent) {
    Child.prototype = Object.create(Parent.prototype);
    Child.prototype.constructor = Child;
  }
  function text(value, otherwise) { return value === undefined ? otherwise : String(value); }
  function log(level, args) {
    var parts = [];
    for (var i = 0; i < args.length; ++i) parts.push(String(args[i]));
    N.console(level, parts.join(' '));
  }

  function Event(type, init) {
    init = init || {};
    this.type = String(type);
    this.bubbles = !!init.bubbles;
    this.cancelable = !!init.cancelable;
    this.defaultPrevented = false;
    this.target = null;
    this.currentTarget = null;
    hidden(this, 'stopped', false);
  }
  Event.prototype.preventDefault = function () { if (this.cancelable) this.defaultPrevented = true; };
  Event.prototype.stopPropagation = function () { this.stopped = true; };
  function copyFields(event, init, numbers, flags) {
    var i;
    for (i = 0; i < numbers.length; ++i) event[numbers[i]] = init[numbers[i]] | 0;
    for (i = 0; i < flags.length; ++i) event[flags[i]] = !!init[flags[i]];
  }
  var modifierFlags = ['ctrlKey', 'shiftKey', 'altKey', 'metaKey'];
  function MouseEvent(type, init) {
    Event.call(this, type, init);
    init = init || {};
    copyFields(this, init, ['screenX', 'screenY', 'clientX', 'clientY', 'button', 'buttons', 'detail'], modifierFlags);
    this.relatedTarget = init.relatedTarget || null;
  }
  inherit(MouseEvent, Event);
  function WheelEvent(type, init) {
    MouseEvent.call(this, type, init);
    init = init || {};
    copyFields(this, init, ['deltaX', 'deltaY', 'deltaZ', 'deltaMode'], []);
  }
  inherit(WheelEvent, MouseEvent);
  function KeyboardEvent(type, init) {
    Event.call(this, type, init);
    init = init || {};
    copyFields(this, init, ['keyCode', 'charCode', 'location'], modifierFlags.concat(['repeat']));
    this.key = text(init.key, '');
    this.code = text(init.code, '');
    this.which = init.which !== undefined ? init.which | 0 : (this.keyCode || this.charCode);
  }
  inherit(KeyboardEvent, Event);
  function FocusEvent(type, init) {
    Event.call(this, type, init);
    this.relatedTarget = (init && init.relatedTarget) || null;
  }
  inherit(FocusEvent, Event);

  function EventTarget() {}
  EventTarget.prototype.addEventListener = function (type, listener) {
    if (!listener) return;
    if (!this.listeners) hidden(this, 'listeners', {});
    var list = this.listeners[type] || (this.listeners[type] = []);
    if (list.indexOf(listener) < 0) list.push(listener);
  };
  EventTarget.prototype.removeEventListener = function (type, listener) {
    var list = this.listeners && this.listeners[type];
    var at = list ? list.indexOf(listener) : -1;
    if (at >= 0) list.splice(at, 1);
  };
  function call(target, listener, event) {
    try {
      if (typeof listener === 'function') listener.call(target, event);
      else if (listener && typeof listener.handleEvent === 'function') listener.handleEvent(event);
    } catch (e) {
      N.console('error', 'Uncaught ' + String(e));
    }
  }
  function invoke(target, event) {
    event.currentTarget = target;
    var list = target.listeners && target.listeners[event.type];
    if (list) {
      list = list.slice();
      for (var i = 0; i < list.length; ++i) call(target, list[i], event);
    }
    call(target, target['on' + event.type], event);
  }
  EventTarget.prototype.dispatchEvent = function (event) {
    event.target = this;
    var path = [this];
    if (event.bubbles && this !== global) {
      for (var node = this.parentNode; node; node = node.parentNode) path.push(node);
      if (path[path.length - 1] !== document) path.push(document);
      path.push(global);
    }
    for (var i = 0; i < path.length && !event.stopped; ++i) invoke(path[i], event);
    event.currentTarget = null;
    return !event.defaultPrevented;
  };

  var nodes = [];
  var styleTexts = [];
  function node(index) {
    if (index < 0) return null;
    return nodes[index] || (nodes[index] = new Element(index));
  }
  function Element(index) {
    hidden(this, 'index', index);
    this.tagName = N.tag(index).toUpperCase();
    this.nodeName = this.tagName;
    this.id = N.attribute(index, 'id') || '';
    this.style = N.style(index);
    this.value = N.attribute(index, 'value') || '';
    if (this.tagName === 'INPUT') this.type = (N.attribute(index, 'type') || 'text').toLowerCase();
    styleTexts[index] = JSON.stringify(this.style);
  }
  inherit(Element, EventTarget);
  Object.defineProperty(Element.prototype, 'parentNode', {get: function () { return node(N.parent(this.index)); }});
  Object.defineProperty(Element.prototype, 'textContent', {get: function () { return N.text(this.index); }});
  Element.prototype.getAttribute = function (name) { return N.attribute(this.index, String(name)); };
  Element.prototype.click = function () {
    if (this.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, detail: 1}))) N.activate(this.index);
  };
  Element.prototype.focus = function () {
    if (document.activeElement === this || !N.focusable(this.index)) return;
    var previous = document.activeElement;
    document.activeElement = this;
    if (previous && previous !== document.body) previous.dispatchEvent(new FocusEvent('blur', {relatedTarget: this}));
    N.focus(this.index);
    this.dispatchEvent(new FocusEvent('focus', {relatedTarget: previous}));
  };
  Element.prototype.blur = function () {
    if (document.activeElement !== this) return;
    document.activeElement = document.body;
    N.focus(-1);
    this.dispatchEvent(new FocusEvent('blur'));
  };

  var document = new EventTarget();
  document.title = N.title();
  document.parentNode = null;
  document.getElementById = function (id) { return node(N.find(String(id))); };
  Object.defineProperty(document, 'body', {get: function () { return node(N.body()); }});
  document.activeElement = document.body;

  var quotaRequests = {};
  var nextQuotaRequest = 0;
  global.document = document;
  global.window = global;
  global.Event = Event;
  global.MouseEvent = MouseEvent;
  global.WheelEvent = WheelEvent;
  global.KeyboardEvent = KeyboardEvent;
  global.FocusEvent = FocusEvent;
  global.addEventListener = EventTarget.prototype.addEventListener;
  global.removeEventListener = EventTarget.prototype.removeEventListener;
  global.dispatchEvent = EventTarget.prototype.dispatchEvent;
  global.location = {href: N.url()};
  global.location.assign = function (url) { global.location.href = String(url); };
  global.navigator = {
    userAgent: 'QorStandin/1.0',
    webkitPersistentStorage: {
      requestQuota: function (size, granted, failed) {
        var token = nextQuotaRequest++;
        quotaRequests[token] = {granted: granted, failed: failed};
        N.quota(Number(size), token);
      }
    }
  };
  global.console = {
    log: function () { log('log', arguments); },
    info: function () { log('info', arguments); },
    warn: function () { log('warn', arguments); },
    error: function () { log('error', arguments); }
  };
  global.alert = function (message) { N.dialog(0, text(message, ''), ''); };
  global.confirm = function (message) { return N.dialog(1, text(message, ''), '') === true; };
  global.prompt = function (message, value) { return N.dialog(2, text(message, ''), text(value, '')); };
  global.open = function (url, name) {
    N.open(text(url, ''), text(name, ''));
    return null;
  };

  return {
    sync: function () {
      var styles = {};
      for (var index in nodes) {
        var style = JSON.stringify(nodes[index].style);
        if (style === styleTexts[index]) continue;
        styleTexts[index] = style;
        styles[index] = nodes[index].style;
      }
      return {title: String(document.title), href: String(global.location.href), styles: styles};
    },
    dispatch: function (index, kind, type, initText) {
      var init = {};
      try { init = JSON.parse(initText); } catch (e) {}
      var Kind = {mouse: MouseEvent, wheel: WheelEvent, key: KeyboardEvent, focus: FocusEvent}[kind] || Event;
      var target = index < 0 ? document : node(index);
      return target.dispatchEvent(new Kind(type, init));
    },
    quota: function (token, granted, size) {
      var request = quotaRequests[token];
      delete quotaRequests[token];
      if (!request) return;
      call(global, granted ? request.granted : request.failed, granted ? size : {name: 'QuotaExceededError'});
    },
    fileChosen: function (index, path) {
      var input = node(index);
      input.value = path;
      input.dispatchEvent(new Event('change', {bubbles: true}));
    }
  };
}))JS";

}  // namespace standin
