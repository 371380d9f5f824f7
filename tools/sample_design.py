#!/usr/bin/env python3
"""Authoring aid for the sample game's design data.

    tools/sample_design.py generate [ASSETS]   rewrite assets/Configs and assets/Server from the tables below
    tools/sample_design.py check [ASSETS]      cross-check the files as they stand (exit 1 on a broken reference)

The game and the backend never run this script; the backend validates the same references itself
at start, and the game's data checker does the full client-side check.
"""

import json
import os
import sys

MODULE = "Game"
UNSET = "0001-01-01T00:00:00Z"


def T(cls):
    return f"{cls}, {MODULE}"


def reward_type(kind):
    return T(f"Services.Rewards.RewardTypes.{kind}")


def quest_type(kind):
    return T(f"ConfigsData.Quests.{kind}")


def pack_type(kind):
    return T(f"ConfigsData.Store.Packs.{kind}")


def task_type(kind):
    return T(f"ConfigsData.DailyTasks.Requirements.{kind}")


def tutorial_type(kind):
    return T(f"ConfigsData.Tutorial.{kind}")


# --- reward items -------------------------------------------------------------------------------

def SC(n): return {"$type": reward_type("SoftCurrencyReward"), "Amount": n}
def HC(n): return {"$type": reward_type("HardCurrencyReward"), "Amount": n}
def LC(n): return {"$type": reward_type("LocationCurrencyReward"), "Amount": n}
def EN(n): return {"$type": reward_type("EnergyCurrencyReward"), "Amount": n}
def XP(n): return {"$type": reward_type("ExperienceReward"), "Amount": n}
def ITEM(item, n=1): return {"$type": reward_type("MapItemReward"), "MapItemId": item, "Amount": n}
def CHAR(index, n=1): return {"$type": reward_type("CharacterItemReward"), "SequenceIndex": index, "Amount": n}
def HC_BONUS(n, bonus): return {"$type": reward_type("HardCurrencyBonusReward"), "Amount": n, "BonusReward": bonus}


# --- generation rules ---------------------------------------------------------------------------

def rules(count=1, time=0, params=(), chars=()):
    return {
        "Count": count,
        "TimeToGenerate": time,
        "GenerationParams": [{"Id": i, "Probability": p, "Guaranteed": g} for (i, p, g) in params],
        "CharacterGenerationParams": [{"SequenceIndex": s, "Probability": p, "Guaranteed": g} for (s, p, g) in chars],
    }


def degrade(time, energy, xp, generated):
    return {"DestroyTime": time, "EnergyToDestroy": energy, "XpForDestroy": xp, "GeneratedItems": generated}


def base(family, item_id, movable, mergeable, merge_result=""):
    return {
        "PrefabPath": f"Assets/Prefabs/MapItems/{family}/{item_id}.prefab",
        "ID": item_id,
        "Name": f"ITEM_{item_id}_NAME",
        "Description": f"ITEM_{item_id}_DESC",
        "Movable": movable,
        "Mergeable": mergeable,
        "MergeResultId": merge_result,
        "ObjectSize": {"X": 1, "Y": 1},
    }


def chain_bases(family, ids, movable=True):
    out = []
    for n, item_id in enumerate(ids):
        nxt = ids[n + 1] if n + 1 < len(ids) else ""
        out.append(base(family, item_id, movable, True, nxt))
    return out


# --- the design ---------------------------------------------------------------------------------

# Merge chains: (chain id, name, stage ids). Family order as the item-type file lists them:
# collectables, chests, quest elements, buildings, obstacles, characters.
COLLECTABLE_CHAINS = [
    ("6000", "Energy", ["60001", "60002", "60003", "60004"]),
    ("6010", "Coins", ["60101", "60102", "60103", "60104"]),
    ("6020", "Gems", ["60201", "60202", "60203"]),
    ("6030", "Keys", ["60301", "60302", "60303", "60304"]),
]
CHEST_CHAINS = [("7000", "Chests", ["70001", "70002", "70003"])]
QUEST_CHAINS = [
    ("5000", "Portals", ["50001", "50002", "50003", "50004", "50005"]),
    ("5010", "Flowers", ["50101", "50102", "50103", "50104", "50105"]),
    ("5020", "Planks", ["50201", "50202", "50203", "50204", "50205"]),
    ("5030", "Bricks", ["50301", "50302", "50303", "50304"]),
    ("5040", "Bread", ["50401", "50402", "50403", "50404"]),
    ("5050", "Lanterns", ["50501", "50502", "50503", "50504"]),
]
BUILDING_CHAINS = [
    ("2010", "Fountain", ["20101", "20102", "20103", "20104", "20105"]),
    ("2020", "Workshop", ["20201", "20202", "20203", "20204"]),
    ("2030", "Bakery", ["20301", "20302", "20303", "20304"]),
]
OBSTACLE_IDS = ["80001", "80002", "80003"]
CHARACTER_CHAINS = [
    ("3000", "Amelie", ["30001", "30002", "30003", "30004"]),
    ("3010", "Bruno", ["30101", "30102", "30103", "30104"]),
]

COLLECT_AMOUNTS = [1, 3, 8, 20]
COLLECT_KIND = {"6000": EN, "6010": SC, "6020": HC, "6030": LC}

LEVELS = [(1, 0, 2), (2, 20, 2), (3, 60, 2), (4, 120, 2), (5, 200, 3), (6, 320, 3), (7, 480, 3), (8, 700, 3),
          (9, 1000, 3), (10, 1400, 3)]

# Locations: id, unlock level, object to discover first, price, lock icon, cell rectangle [x0,x1] x [y0,y1].
LOCATIONS = [
    ("1", 1, "", 0, None, (0, 5, 0, 5)),
    ("2", 2, "", 5, (8, 3), (6, 11, 0, 5)),
    ("3", 3, "50103", 10, (2, 8), (0, 5, 6, 10)),
    ("4", 4, "", 20, (8, 8), (6, 11, 6, 10)),
    ("5", 6, "", 40, (5, 13), (0, 11, 11, 15)),
]
UNPLAYABLE = {(0, 15), (11, 15), (11, 14), (0, 10)}

STORY_QUESTS = [
    # id, unlock condition, completion conditions, receive dialog, complete dialog
    ("10001", {"$type": quest_type("TutorialStepCompleteCondition"), "RequiredEventsCount": 1,
               "TutorialStepId": "hard_merge3_4"},
     [{"$type": quest_type("RequiredItemQuestCondition"), "RequiredEventsCount": 1, "ItemId": "20104"}], "", "2"),
    ("10002", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
               "RequiredQuestId": "10001"},
     [{"$type": quest_type("LocationUnlockedCountQuestCondition"), "RequiredEventsCount": 1}], "3", ""),
    ("10003", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
               "RequiredQuestId": "10002"},
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 1,
       "ItemDesignModelId": "50104"}], "4", ""),
    ("10004", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
               "RequiredQuestId": "10003"},
     [{"$type": quest_type("ObstacleDestroyQuestCondition"), "RequiredEventsCount": 3,
       "ObstacleIds": ["80001", "80002"]},
      {"$type": quest_type("ChestOpenQuestCondition"), "RequiredEventsCount": 1, "ChestId": "70002"}], "5", ""),
    ("10005", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
               "RequiredQuestId": "10004"},
     [{"$type": quest_type("CompleteCharactersQuestsQuestCondition"), "RequiredEventsCount": 2,
       "CharacterId": "30001"}], "", "6"),
    ("10006", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
               "RequiredQuestId": "10005"},
     [{"$type": quest_type("MergeFiveQuestCondition"), "RequiredEventsCount": 2},
      {"$type": quest_type("RequiredItemQuestCondition"), "RequiredEventsCount": 1, "ItemId": "20304"}], "", ""),
    # The later locations: each bought location opens the next part of the story.
    ("10007", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
               "RequiredQuestId": "10006"},
     [{"$type": quest_type("LocationUnlockedCountQuestCondition"), "RequiredEventsCount": 1}], "", ""),
    ("10008", {"$type": quest_type("RequiredLocationQuestCondition"), "RequiredEventsCount": 1, "LocationId": "3"},
     [{"$type": quest_type("ObstacleDestroyQuestCondition"), "RequiredEventsCount": 2,
       "ObstacleIds": ["80001", "80003"]}], "", ""),
    ("10009", {"$type": quest_type("RequiredLocationQuestCondition"), "RequiredEventsCount": 1, "LocationId": "4"},
     [{"$type": quest_type("ChestOpenQuestCondition"), "RequiredEventsCount": 1, "ChestId": "70001"},
      {"$type": quest_type("MergeFiveQuestCondition"), "RequiredEventsCount": 1}], "", ""),
    ("10010", {"$type": quest_type("RequiredLocationQuestCondition"), "RequiredEventsCount": 1, "LocationId": "5"},
     [{"$type": quest_type("MergeFiveQuestCondition"), "RequiredEventsCount": 3}], "", ""),
]

CHARACTER_QUESTS = [
    # id, character stage, unlock condition, completion conditions, reward items. A character asks
    # for items on the field: its window lists them and the completion takes them.
    ("11001", "30001", None,
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 1,
       "ItemDesignModelId": "50003"}],
     [SC(10), XP(5)]),
    ("11002", "30001", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
                        "RequiredQuestId": "11001"},
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 2,
       "ItemDesignModelId": "50102"}], [CHAR(1), SC(10)]),
    ("11003", "30002", None,
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 2,
       "ItemDesignModelId": "70001"}],
     [EN(10), XP(8)]),
    ("11004", "30003", None,
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 1,
       "ItemDesignModelId": "50202"}], [CHAR(3), HC(2)]),
    ("11005", "30004", {"$type": quest_type("RequiredQuestCompletionQuestCondition"), "RequiredEventsCount": 1,
                        "RequiredQuestId": "10003"},
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 2,
       "ItemDesignModelId": "50302"}], [ITEM("70002"), XP(10)]),
    ("11006", "30101", None,
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 1,
       "ItemDesignModelId": "50304"}],
     [SC(25), XP(10)]),
    ("11007", "30102", None,
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 1,
       "ItemDesignModelId": "50402"}], [LC(5), XP(12)]),
    ("11008", "30103", None,
     [{"$type": quest_type("RequiredItemsOnFieldQuestCondition"), "RequiredEventsCount": 2,
       "ItemDesignModelId": "50404"}], [ITEM("20301"), XP(15)]),
]

DIALOGS = {
    "1": [("30001", 0), ("30101", 1)],
    "2": [("30001", 0)],
    "3": [("30001", 0), ("30101", 1)],
    "4": [("30101", 1)],
    "5": [("30001", 0), ("30101", 1)],
    "6": [("30001", 0)],
}

DAILY_TASKS = [
    ("daily_merge", {"$type": task_type("MergeRequirementData"), "RequiredValue": 10, "MinimumItemsPerMerge": 3}),
    ("daily_merge_five", {"$type": task_type("MergeRequirementData"), "RequiredValue": 2, "MinimumItemsPerMerge": 5}),
    ("daily_collect_coins", {"$type": task_type("CollectCurrencyRequirementData"), "RequiredValue": 20,
                             "RequiredCurrencyType": 0}),
    ("daily_spend_coins", {"$type": task_type("SpendCurrencyRequirementData"), "RequiredValue": 30,
                           "RequiredCurrencyType": 0}),
    ("daily_collect_energy", {"$type": task_type("CollectEnergyRequirementData"), "RequiredValue": 10}),
    ("daily_spend_energy", {"$type": task_type("SpendEnergyRequirementData"), "RequiredValue": 30}),
    ("daily_open_chests", {"$type": task_type("OpenChestsRequirementData"), "RequiredValue": 2, "ChestId": "70001"}),
    ("daily_clear_bushes", {"$type": task_type("DestroyObstaclesRequirementData"), "RequiredValue": 3,
                            "ObstacleId": "80001"}),
    ("daily_character_quests", {"$type": task_type("CharactersQuestsRequirementData"), "RequiredValue": 1}),
    ("daily_market", {"$type": task_type("MarketPurchaseRequirementData"), "RequiredValue": 1}),
]


def price(currency, amount):
    return {"CurrencyType": currency, "Amount": amount}


def pack(pack_id, reward_id, order, pr, kind=None, label=0, **extra):
    p = {}
    if kind:
        p["$type"] = pack_type(kind)
    p.update({"Id": pack_id, "RewardId": reward_id, "Header": f"STORE_{pack_id}_HEADER",
              "Description": f"STORE_{pack_id}_DESC", "Order": order, "Price": pr, "LabelType": label})
    p.update(extra)
    return p


def build():
    files = {}
    rewards = []

    def reward(rid, items):
        rewards.append({"Id": rid, "RewardsItems": items})
        return rid

    # Item types
    item_types = []
    for group in (COLLECTABLE_CHAINS, CHEST_CHAINS, QUEST_CHAINS, BUILDING_CHAINS):
        for cid, name, ids in group:
            item_types.append({"Id": cid, "Name": f"CHAIN_{name.upper()}", "ItemIds": ids})
    for n, oid in enumerate(OBSTACLE_IDS):
        item_types.append({"Id": f"800{n + 1}", "Name": f"CHAIN_OBSTACLE_{n + 1}", "ItemIds": [oid]})
    for cid, name, ids in CHARACTER_CHAINS:
        item_types.append({"Id": cid, "Name": f"CHAIN_{name.upper()}", "ItemIds": ids})
    files["Configs/ItemTypesData.json"] = {
        "ItemTypes": item_types,
        "MinSearchableEnergyItemId": "60001",
        "MinSearchableHardCurrencyItemId": "60201",
        "MinSearchableSoftCurrencyItemId": "60101",
        "MinSearchableLocationCurrencyItemId": "60301",
    }

    # Collectables
    collectables = []
    for cid, _, ids in COLLECTABLE_CHAINS:
        for n, item in enumerate(chain_bases("Collectables", ids)):
            rid = reward(f"Collect_{item['ID']}", [COLLECT_KIND[cid](COLLECT_AMOUNTS[n])])
            item.update({"Xp": 0, "Collectable": True, "RewardId": rid})
            collectables.append(item)
    files["Configs/Collectables.json"] = {"Collectables": collectables}

    # Quest elements: merge experience grows with the stage.
    elements = []
    for _, _, ids in QUEST_CHAINS:
        for n, item in enumerate(chain_bases("QuestElements", ids)):
            item.update({"Xp": n + 1, "BuildTime": 0})
            elements.append(item)
    files["Configs/QuestElements.json"] = {"questElements": elements}

    # Buildings: the first chain's fourth stage is the start-up tutorial's generator.
    gen = {
        "20104": rules(1, 10, [("50001", 50, False), ("50101", 35, False), ("60001", 15, False)]),
        "20105": rules(2, 10, [("50001", 40, False), ("50101", 40, False), ("60101", 20, False)], [(0, 10, False)]),
        "20203": rules(1, 20, [("50201", 60, False), ("50301", 40, False)]),
        "20204": rules(2, 20, [("50201", 45, False), ("50301", 45, False), ("60301", 10, False)], [(1, 10, False)]),
        "20303": rules(1, 30, [("50401", 60, False), ("50501", 40, False)]),
        "20304": rules(2, 30, [("50401", 45, False), ("50501", 45, False), ("60201", 10, False)], [(2, 10, False)]),
    }
    build_time = {"20204": 300, "20304": 600}
    gen_price = {"20203": 2, "20204": 2, "20303": 3, "20304": 3}
    buildings = []
    for _, _, ids in BUILDING_CHAINS:
        for n, item in enumerate(chain_bases("Buildings", ids)):
            bid = item["ID"]
            item.update({"Xp": 2 * (n + 1), "BuildTime": build_time.get(bid, 0),
                         "ItemsGenerationRules": gen.get(bid, rules(0)), "GenerationPrice": gen_price.get(bid, 0)})
            buildings.append(item)
    files["Configs/Buildings.json"] = {"Buildings": buildings}

    # Chests
    chest_rules = {
        "70001": rules(2, 0, [("60101", 50, True), ("60001", 50, False)]),
        "70002": rules(3, 0, [("60102", 40, True), ("60002", 40, False), ("60201", 20, False)]),
        "70003": rules(4, 0, [("60103", 30, True), ("60202", 30, True), ("60003", 40, False)], [(0, 20, False)]),
    }
    chests = []
    for _, _, ids in CHEST_CHAINS:
        for n, item in enumerate(chain_bases("Chests", ids, movable=True)):
            item.update({"Destructible": True, "Xp": 3 * (n + 1), "ItemsGenerationRules": chest_rules[item["ID"]]})
            chests.append(item)
    files["Configs/Chests.json"] = {"Chests": chests}

    # Obstacles: one, two and three degrade states.
    obstacles = [
        dict(base("Obstacles", "80001", False, False),
             ObstacleStates=[degrade(0, 1, 1, rules(1, 0, [("60101", 50, False), ("50001", 50, False)]))]),
        dict(base("Obstacles", "80002", False, False),
             ObstacleStates=[degrade(30, 2, 2, rules(1, 0, [("50201", 100, False)])),
                             degrade(60, 3, 3, rules(2, 0, [("60102", 50, True), ("50301", 50, False)]))]),
        dict(base("Obstacles", "80003", False, False),
             ObstacleStates=[degrade(20, 2, 2, rules(1, 0, [("60001", 100, False)])),
                             degrade(40, 3, 3, rules(1, 0, [("50401", 100, False)])),
                             degrade(90, 4, 5, rules(2, 0, [("70001", 100, True), ("50501", 50, False)]))]),
    ]
    files["Configs/Obstacles.json"] = {"Obstacles": obstacles}

    # Mines
    mines = [
        dict(base("Mines", "81001", False, False),
             States=[degrade(60, 3, 3, rules(1, 0, [("60301", 100, True)])),
                     degrade(120, 4, 4, rules(2, 0, [("60301", 70, True), ("60302", 30, False)]))],
             DestroyState=degrade(180, 5, 6, rules(2, 0, [("60302", 100, True), ("60101", 50, False)]))),
        dict(base("Mines", "81002", False, False),
             States=[degrade(90, 4, 4, rules(1, 0, [("60201", 100, True)]))],
             DestroyState=degrade(240, 6, 8, rules(2, 0, [("60202", 100, True), ("60102", 50, False)]))),
    ]
    files["Configs/Mines.json"] = {"Mines": mines}

    # Houses
    houses = [
        dict(base("Houses", "90001", False, False), RefreshTime=3600,
             RestoreStages=[{"RestoreTime": 60, "Price": 10}, {"RestoreTime": 180, "Price": 25}],
             GenerationStages=[{"Price": 5, "ItemsGenerationRules": rules(2, 0, [("60001", 100, True)])},
                               {"Price": 5, "ItemsGenerationRules": rules(2, 0, [("60101", 60, True), ("50102", 40, False)])}]),
        dict(base("Houses", "90002", False, False), RefreshTime=7200,
             RestoreStages=[{"RestoreTime": 120, "Price": 30}],
             GenerationStages=[{"Price": 8, "ItemsGenerationRules": rules(3, 0, [("60002", 50, True), ("50202", 50, False)])}]),
    ]
    files["Configs/Houses.json"] = {"Houses": houses}

    # Characters
    characters = []
    for _, _, ids in CHARACTER_CHAINS:
        for n, item in enumerate(chain_bases("Characters", ids)):
            item.update({"Xp": 2 * (n + 1), "ConvertItemId": ["60101", "60102", "60103", "60104"][n]})
            characters.append(item)
    files["Configs/Characters.json"] = {"Characters": characters}

    files["Configs/SpecialWorkers.json"] = {
        "SpecialWorkerId": "40001", "GenerateItemId": "60101", "WorkerLifeTime": 3600, "QuickBuildTime": 5,
        "Workers": [base("SpecialWorkers", "40001", True, False)]}
    files["Configs/BoostersMirrorData.json"] = {
        "BoosterMirrorId": "41001", "Boosters": [base("Boosters", "41001", True, False)]}

    # Map and locations
    cells = []
    for y in range(16):
        for x in range(12):
            lid = next(l[0] for l in LOCATIONS if l[5][0] <= x <= l[5][1] and l[5][2] <= y <= l[5][3])
            cells.append({"crd": {"X": x, "Y": y}, "lid": lid, "p": (x, y) not in UNPLAYABLE})
    files["Configs/MapData.json"] = {
        "MinX": 0, "MinY": 0, "Cells": cells,
        "LockIconsPositions": {l[0]: {"X": l[4][0], "Y": l[4][1]} for l in LOCATIONS if l[4]}}
    files["Configs/Locations.json"] = {
        "Locations": [{"ID": l[0], "UnlockLevel": l[1], "RequiredObjectToUnlock": l[2], "UnlockPrice": l[3]}
                      for l in LOCATIONS],
        "LocationCurrencyId": "6030"}

    # Levels
    level_items = {3: [ITEM("70001")], 5: [ITEM("70002")], 7: [HC(5)], 10: [ITEM("70003")]}
    infos = []
    for level, xp, workers in LEVELS:
        rid = ""
        if level > 1:
            rid = reward(f"LevelReward_{level}", [SC(10 * level), HC(1 + level // 3)] + level_items.get(level, []))
        infos.append({"Level": level, "Experience": xp, "WorkerCount": workers, "RewardsId": rid})
    files["Configs/LevelConfiguration.json"] = {"LevelInfos": infos}
    files["Configs/EnergyConfiguration.json"] = {"MaxEnergy": 100, "RestoreTime": 120, "RestoreEnergyCount": 1}
    files["Configs/TimerConfiguration.json"] = {"FreeSkipTime": 60, "TimeExchangeRate": 60, "SkipWithAdTime": 180,
                                                "NetworkStatusTimeout": 3}

    # Quests and dialogs
    story = []
    for qid, unlock, conditions, receive, complete in STORY_QUESTS:
        rid = reward(f"StoryReward_{qid}", [SC(20), XP(10), ITEM("70001")] if qid != "10001" else [SC(15), XP(10)])
        story.append({"QuestId": qid, "QuestCompletionConditions": conditions, "QuestUnlockCondition": unlock,
                      "RewardsId": rid, "QuestDescription": f"SQ_{qid}_DESC", "ReceiveDialogId": receive,
                      "CompleteDialogId": complete, "QuestReceiveDescription": f"SQ_{qid}_RECEIVE"})
    files["Configs/StoryQuests.json"] = {"Quests": story}
    cq = []
    for qid, who, unlock, conditions, items in CHARACTER_QUESTS:
        rid = reward(f"CharacterReward_{qid}", items)
        cq.append({"QuestId": qid, "QuestCompletionConditions": conditions, "QuestUnlockCondition": unlock,
                   "RewardsId": rid, "QuestDescription": f"CQ_{qid}_DESC", "CharacterPhrase": f"CQ_{qid}_PHRASE",
                   "CharacterDesignModelId": who})
    files["Configs/CharactersQuests.json"] = {"Quests": cq}
    dialogs = []
    for did, actors in DIALOGS.items():
        seq = []
        for n in range(3):
            actor = actors[n % len(actors)][0]
            seq.append({"ActorId": actor, "Text": f"DIALOG_{did}_LINE_{n + 1}", "Emotion": [2, 0, 1][n] if n < 2 else 2,
                        "ThinkingBubbleItem": "20104" if (did == "1" and n == 2) else ""})
        dialogs.append({"Id": did, "ActingCharacters": [{"ActorId": a, "Position": p} for a, p in actors],
                        "DialogSequence": seq})
    files["Configs/DialogsData.json"] = {"DialogsData": dialogs}

    tasks = []
    for n, (tid, requirement) in enumerate(DAILY_TASKS):
        rid = reward(f"DailyReward_{tid}", [SC(15 + 5 * (n % 3)), XP(5)])
        tasks.append({"Id": tid, "Description": f"DAILY_{tid.upper()}", "RewardId": rid, "RequirementData": requirement})
    files["Configs/DailyTasks.json"] = {"DailyTasks": tasks}

    # Store
    r = reward
    packs = [
        pack("10101", r("Store_10101", [EN(20)]), 1, price(1, 10)),
        pack("10102", r("Store_10102", [EN(50)]), 2, price(1, 22)),
        pack("10103", r("Store_10103", [EN(120)]), 3, price(1, 48)),
        pack("10104", "", 4, price(0, 30), "RewardlessPurchasePack", RewardItem=EN(10)),
        pack("10105", r("Store_10105", [EN(10)]), 5, price(4, 0), "AdPurchasePack", Placement="storeEnergy",
             NextAvailable=UNSET),
        pack("10201", r("Store_10201", [SC(100)]), 1, price(1, 5)),
        pack("10202", r("Store_10202", [SC(550)]), 2, price(1, 25)),
        pack("10203", "", 3, price(1, 0), "ComingSoonPack"),
        pack("10301", r("Store_10301", [HC(20)]), 1, price(3, 0.99), "InAppPurchasePack", Currency="$", CurrencyCode="USD"),
        pack("10302", r("Store_10302", [HC(110)]), 2, price(3, 4.99), "InAppPurchasePack", label=2, Currency="$",
             CurrencyCode="USD"),
        pack("10303", r("Store_10303", [HC_BONUS(250, ITEM("70003"))]), 3, price(3, 9.99), "InAppPurchasePack", label=1,
             Currency="$", CurrencyCode="USD"),
        pack("10401", r("Store_10401", [ITEM("70002")]), 1, price(0, 40), "MarketPurchasePack", LeftCount=0),
        pack("10402", r("Store_10402", [ITEM("60003", 2)]), 2, price(0, 25), "MarketPurchasePack", LeftCount=0),
        pack("10403", r("Store_10403", [ITEM("60302", 2)]), 3, price(1, 3), "MarketPurchasePack", LeftCount=0),
        pack("10411", r("Store_10411", [ITEM("20201")]), 4, price(0, 60), "MarketPurchasePack", LeftCount=0),
        pack("10412", r("Store_10412", [ITEM("20301")]), 5, price(0, 90), "MarketPurchasePack", LeftCount=0),
        pack("10501", "", 1, price(0, 0), "EnergyBonusShopPackData", NextResetDate=UNSET, Rewards=[], StopSector=0),
        pack("offer_starter", r("Offer_starter", [HC(50), ITEM("70003"), EN(50)]), 1, price(3, 1.99), "OfferPack",
             Currency="$", CurrencyCode="USD"),
        # Paid from the wallet: the first session's offer.
        pack("offer_welcome", r("Offer_welcome", [SC(150), EN(25)]), 2, price(1, 12), "OfferPack",
             Currency="", CurrencyCode=""),
    ]
    files["Configs/StoreData.json"] = {"Packs": packs}
    files["Configs/ShopPackPrefabsData.json"] = {"ShopPackPrefabsReferences": [
        {"Key": k, "Reference": f"Assets/Prefabs/UI/Shop/{k}.prefab"}
        for k in ["StorePack", "AdPurchasePack", "MarketPurchasePack", "EnergyBonusShopPackData",
                  "RewardlessPurchasePack", "InAppPurchasePack", "OfferPack", "ComingSoonPack"]]}

    wheel = [("1", [EN(5)], 25), ("2", [SC(20)], 20), ("3", [EN(10)], 15), ("4", [HC(2)], 10),
             ("5", [EN(20)], 10), ("6", [ITEM("70001")], 10), ("7", [SC(50)], 7), ("8", [HC(10)], 3)]
    files["Configs/EnergyBonus.json"] = {
        "EnergyBonusRewards": [{"Id": i, "RewardId": r(f"EnergyBonus_{i}", items), "Probability": p}
                               for i, items, p in wheel],
        "RewardInterval": 14400}

    files["Configs/AdPlacements.json"] = {"Placements": [
        {"PlacementId": "timeSkip", "RequiredPlayerLevel": 2, "RequiredFinishedQuestId": "",
         "RequiredTutorialStepId": "hard_building_generation_1", "RequiredUnlockedItemDesignId": ""},
        {"PlacementId": "fireflies", "RequiredPlayerLevel": 3, "RequiredFinishedQuestId": "",
         "RequiredTutorialStepId": "", "RequiredUnlockedItemDesignId": ""},
        {"PlacementId": "storeEnergy", "RequiredPlayerLevel": 2, "RequiredFinishedQuestId": "10001",
         "RequiredTutorialStepId": "", "RequiredUnlockedItemDesignId": ""},
        {"PlacementId": "test", "RequiredPlayerLevel": 1, "RequiredFinishedQuestId": "",
         "RequiredTutorialStepId": "", "RequiredUnlockedItemDesignId": ""},
    ]}

    # Discoveries, Midas Touch, fireflies
    tops = [ids[-1] for _, _, ids in QUEST_CHAINS + BUILDING_CHAINS]
    files["Configs/DiscoveriesRewardData.json"] = {
        "DefaultRewardData": {"Id": "", "RewardId": r("Discovery_Default", [SC(2)])},
        "DiscoveriesRewardData": [{"Id": t, "RewardId": r(f"Discovery_{t}", [HC(1), SC(5)])} for t in tops]}
    sell = ["50004", "50005", "50104", "50105", "50204", "50205", "70003"]
    files["Configs/MidasTouchData.json"] = {
        "BubblePrefabPath": "Assets/Prefabs/MapItems/MidasBubble.prefab", "UnlockLevel": 5, "UnlockQuestId": "10004",
        "ConversionsData": [{"MapItemId": s, "RewardId": r(f"Midas_{s}", [SC(10 if s != "70003" else 30)])} for s in sell]}
    files["Configs/FirefliesData.json"] = {
        "FirefliesSettings": {"SpawnIntervalInSeconds": 300, "SpawnScatter": 1.5, "AvailableAmountInDay": 10,
                              "AvailableAmountInSession": 5, "MinFireflySpeed": 0.5, "MaxFireflySpeed": 1.0,
                              "MinFirefliesInGroup": 2, "MaxFirefliesInGroup": 4, "RequiredLevel": 99,
                              "SpawnPoint": {"X": -2, "Y": 8}, "FinishPoint": {"X": 14, "Y": 8},
                              "PrefabsPath": "Assets/Prefabs/MapItems/Firefly.prefab",
                              "AdFireflyPrefabsPath": "Assets/Prefabs/MapItems/AdFirefly.prefab"},
        "GenerationRules": rules(1, 0, [("60001", 50, False), ("60101", 50, False)])}
    for n in range(1, 6):
        r(f"Firefly_{n}", [[EN(5)], [SC(15)], [HC(1)], [ITEM("70001")], [LC(2)]][n - 1])
    for n in range(1, 8):
        r(f"DailyTrack_{n}", [SC(10 * n), EN(5 * n)] + ([ITEM("70002")] if n == 7 else []))

    files["Configs/ItemsGenerationConfiguration.json"] = {"ItemsGenerationRules": [
        {"Id": "50201", "UnlockLevel": 2}, {"Id": "50301", "UnlockLevel": 3}, {"Id": "50401", "UnlockLevel": 4},
        {"Id": "50501", "UnlockLevel": 5}, {"Id": "60201", "UnlockLevel": 3}]}

    files["Configs/GameRewards.json"] = {"Rewards": rewards}

    # Soft tutorials
    files["Configs/SoftTutorials.json"] = {"SoftTutorials": [
        {"Id": "energy",
         "TutorialSteps": [{"ArrowPosition": 1, "StepCompleteCondition": {
             "$type": tutorial_type("CollectEnergyStepCompleteCondition"), "EnergyTypeId": "6000"}}],
         "UnlockCondition": {"$type": tutorial_type("OutOfEnergySoftTutorialUnlockCondition"), "EnergyCollectionId": "6000"},
         "CompleteCondition": {"$type": tutorial_type("FinishAllStepsSoftTutorialCompleteCondition"), "CompleteTimesNum": 1}},
        {"Id": "location_2",
         "TutorialSteps": [{"ArrowPosition": 0, "StepCompleteCondition": {
             "$type": tutorial_type("PurchaseLocationSoftTutorialStepCompleteCondition"), "LocationId": "2"}}],
         # After the merge-five tutorial: its camera must not be pulled to location 2 meanwhile.
         "UnlockCondition": {"$type": tutorial_type("HardTutorialStepCompleteUnlockCondition"), "StepId": "hard_merge5_3"},
         "CompleteCondition": {"$type": tutorial_type("FinishAllStepsSoftTutorialCompleteCondition"), "CompleteTimesNum": 1}},
    ]}

    # Presentation
    all_items = [i["ID"] for fam in (collectables, elements, buildings, chests, obstacles, mines, houses, characters)
                 for i in fam] + ["40001", "41001"]
    heroes = [ids[0] for _, _, ids in CHARACTER_CHAINS]

    def res(prefix, ids, atlas):
        return [{"Id": i, "Path": f"{prefix}_{i}", "AtlasName": atlas} for i in ids]

    reward_kinds = ["SoftCurrencyReward", "HardCurrencyReward", "LocationCurrencyReward", "EnergyCurrencyReward",
                    "ExperienceReward", "MapItemReward", "CharacterItemReward", "HardCurrencyBonusReward"]
    files["Configs/GraphicResourceData.json"] = {
        "ItemsIcons": res("Icon", all_items, "Items"),
        "CharactersPortraits": res("Portrait", heroes, "Characters"),
        "CharactersHeadIcons": res("Head", heroes, "Characters"),
        "CharactersDialogIcons": res("DialogIcon", heroes, "Characters"),
        "RewardsIcons": res("Reward", reward_kinds, "UI"),
        "StoryQuestsIcons": res("StoryQuest", ["0"] + [q[0] for q in STORY_QUESTS], "UI"),
        "UISprites": res("UI", ["Energy", "Coins", "Gems", "Keys", "Xp", "Lock", "Cloud", "Worker", "Video"], "UI") +
                     res("Hud", ["Shop", "Tasks", "Characters", "Discoveries", "Wheel", "Midas"], "UI"),
        "ShopIcons": res("Shop", [p["Id"] for p in packs], "Shop"),
        "DailyTasksIcons": res("Daily", [t[0] for t in DAILY_TASKS], "UI"),
        "HousesSprites": [{"Id": f"{h}_{s}", "Path": f"House_{h}_{s}", "AtlasName": "Items"}
                          for h in ("90001", "90002") for s in ("Ruined", "Restored")],
    }
    files["Configs/AtlasData.json"] = {"PreloadedAtlases": ["Items", "UI"], "LoadedAtlases": ["Characters", "Shop"],
                                       "AtlasPath": "Assets/Arts/Atlases/"}
    files["Configs/UIPrefabsData.json"] = {
        "DialogWindowPrefabsData": [{"CharacterId": h, "CharacterRibbonPath": f"Assets/Prefabs/UI/Dialogs/Ribbon_{h}.prefab",
                                     "CharacterEmotions": [{"Emotion": e, "Path": f"Emotion_{h}_{e}"} for e in (0, 1, 2)]}
                                    for h in heroes],
        "DiscoveriesWindowPrefabsData": [{"CharacterId": h, "CharacterPhotoPath": f"Photo_{h}",
                                          "CharacterActiveIconPath": f"Active_{h}", "CharacterInactiveIconPath": f"Inactive_{h}"}
                                         for h in heroes],
        "FlyItemPrefabsData": [{"FlyItemType": t, "FlyItemIconPath": f"Fly_{n}"}
                               for t, n in [(1, "Energy"), (2, "Coins"), (3, "Gems"), (4, "Keys"), (5, "Xp")]],
    }
    vfx_names = ["UiEnergy", "UiSoftCurrency", "UiLocationCurrency", "UiHardCurrency", "EnergyMerge", "SoftMerge",
                 "LocationMerge", "HardMerge", "DefaultMerge", "ItemGeneration", "ItemTrail", "Explosion"]
    files["Configs/VfxData.json"] = {
        "MergeVfxTypeData": [{"ItemTypeId": "6000", "VfxType": 5}, {"ItemTypeId": "6010", "VfxType": 6},
                             {"ItemTypeId": "6030", "VfxType": 7}, {"ItemTypeId": "6020", "VfxType": 8}],
        "VfxData": [{"VfxType": n + 1, "PrefabPath": f"Assets/Prefabs/Vfx/{v}.prefab"} for n, v in enumerate(vfx_names)]}
    files["Configs/FlyItemData.json"] = {"FlyItemData": {
        "FlyItemPrefabPath": "Assets/Prefabs/UI/FlyItem.prefab", "QuestFlyItemPrefabPath": "Assets/Prefabs/UI/QuestFlyItem.prefab",
        "FlyItemAmount": 5, "FlyItemMaxSpeed": 1.0}}
    files["Configs/CollectingSignData.json"] = {"PrefabPath": "Assets/Prefabs/MapItems/CollectingSign.prefab"}
    site = "https://example.org/merge-sample"
    files["Configs/LinksConfiguration.json"] = {k: f"{site}/{k[0].lower()}{k[1:]}" for k in [
        "FacebookWebPage", "FacebookAppPage", "InstagramWebPage", "InstagramAppPage", "YoutubeWebPage",
        "YoutubeAppPage", "TwitterWebPage", "TwitterAppPage", "PrivacyPolicy", "TermsOfUse", "AppleStoreAppPage",
        "GooglePlayStoreAppPage"]}
    files["Configs/LanguagesConfiguration.json"] = {"Languages": [
        {"Code": "en", "Name": "English", "DeviceName": "English", "Default": True},
        {"Code": "de", "Name": "Deutsch", "DeviceName": "German", "Default": False}]}
    files["Configs/CharactersAvatar.json"] = {"Avatars": [
        {"CharacterId": "30001", "OffsetX": 0.0, "OffsetY": 0.15}, {"CharacterId": "30101", "OffsetX": -0.05, "OffsetY": 0.1}]}

    # Server-only files
    files["Server/NewPlayer.json"] = {"currency": {"SC": 100, "HC": 10, "LC": 0}}
    files["Server/server.json"] = {"minimalAppVersion": "0.0.0", "sessionIdleHours": 24, "dayStartUtcOffsetMinutes": 0}
    files["Server/StartField.json"] = start_field()
    files["Server/Store.json"] = {
        "energy": {"defaultPacks": ["10101", "10102", "10103"],
                   "lastMoneyPack": {"id": "10104", "count": 10, "price": 30},
                   "adsPack": {"id": "10105", "cooldownSeconds": 600},
                   "energyBonusPack": "10501"},
        "soft": {"defaultPacks": ["10201", "10202", "10203"]},
        "hard": {"defaultPacks": ["10301", "10302", "10303"]},
        "market": {"specials": [{"id": "10401", "amount": 2}, {"id": "10402", "amount": 3}, {"id": "10403", "amount": 2}],
                   "buildings": [{"id": "10411", "amount": 1}, {"id": "10412", "amount": 1}],
                   "resetPrice": 10, "resetPeriodSeconds": 86400}}
    files["Server/Ads.json"] = {
        "placements": {"timeSkip": {"cooldownSeconds": 300, "dailyCap": 10},
                       "fireflies": {"cooldownSeconds": 600, "dailyCap": 5},
                       "storeEnergy": {"cooldownSeconds": 600, "dailyCap": 6},
                       "test": {"cooldownSeconds": 5, "dailyCap": 100}},
        "firefliesRewards": [f"Firefly_{n}" for n in range(1, 6)]}
    files["Server/DailyTrack.json"] = {"days": [f"DailyTrack_{n}" for n in range(1, 8)]}
    files["Server/TitleOnly/AppConfig.json"] = {"DelayBeforeRefreshOnRefocus": 30}
    files["Server/TitleOnly/ExtraWorkers.json"] = {
        "extraWorkersCount": 1, "hirePricePlaceholder": "$1.99", "hireDiscountPricePlaceholder": "$0.99",
        "extraWorkersLifetime": 86400}
    files["Server/TitleOnly/FeatureAvailability.json"] = {
        "buyExtraWorkerRequirements": [{"type": "PlayerLevelRequirement", "levelRequired": 3}]}
    files["Server/TitleOnly/Offers.json"] = {
        "MaxSpecialOffers": 1,
        "Offers": [{"id": "offer_starter", "header": "OFFER_STARTER_HEADER", "description": "OFFER_STARTER_DESC",
                    "discount": "-60%", "rewardId": "Offer_starter", "pricePlaceholder": "$1.99", "duration": 86400,
                    "cooldown": 604800, "characterId": "30001",
                    "requirements": [{"type": "PlayerLevelRequirement", "levelRequired": 3},
                                     {"type": "StoryQuestRequirement", "questId": "10002"}]},
                   {"id": "offer_energy", "header": "OFFER_ENERGY_HEADER", "description": "OFFER_ENERGY_DESC",
                    "discount": "", "rewardId": "Store_10103", "pricePlaceholder": "$0.99", "duration": 3600,
                    "cooldown": 86400, "characterId": "30101",
                    "requirements": [{"type": "EnergyDeficiencyRequirement", "amount": 5}]},
                   {"id": "offer_welcome", "header": "OFFER_WELCOME_HEADER", "description": "OFFER_WELCOME_DESC",
                    "discount": "-50%", "rewardId": "Offer_welcome", "pricePlaceholder": "0.99", "duration": 7200,
                    "cooldown": 86400, "characterId": "30101",
                    "requirements": [{"type": "PlayerLevelRequirement", "levelRequired": 2},
                                     {"type": "StoryQuestRequirement", "questId": "10001"}]}],
        "PromoOfferBalloonSpeed": 1.5, "BalloonFinishPointX": 14.0, "BalloonFinishPointY": 12.0,
        "ItemPromoOffers": [{"id": "70003", "price": 15}, {"id": "20201", "price": 25}, {"id": "50004", "price": 8}]}
    return files


def start_field():
    # kind, design id, cell, extra members. Location "1" is cleared by the start-up tutorial and
    # refilled by it; a player who skips the tutorial starts with these items.
    placed = [
        ("buildings", "20104", (3, 3), {"lgt": UNSET, "cmt": True}),
        ("elements", "50001", (1, 1), {}), ("elements", "50001", (2, 1), {}), ("elements", "50002", (1, 2), {}),
        ("chests", "70001", (5, 5), {"il": 0, "gs": 0}),
        ("collectables", "60001", (4, 0), {}),
        ("obstacles", "80001", (5, 0), {"il": 0, "gs": 0, "s": 0}),
        ("obstacles", "80001", (5, 1), {"il": 0, "gs": 0, "s": 0}),
        ("obstacles", "80002", (7, 2), {"il": 0, "gs": 0, "s": 0}),
        ("obstacles", "80003", (9, 4), {"il": 0, "gs": 0, "s": 0}),
        ("mines", "81001", (10, 1), {"il": 0, "gs": 0, "s": 0}),
        ("houses", "90001", (2, 8), {"il": 0, "gs": 0, "rsi": 0, "gsi": 0, "ngt": UNSET, "pg": False}),
        ("obstacles", "80002", (4, 7), {"il": 0, "gs": 0, "s": 0}),
        ("chests", "70002", (9, 8), {"il": 0, "gs": 0}),
        ("obstacles", "80003", (7, 9), {"il": 0, "gs": 0, "s": 0}),
        ("houses", "90002", (8, 13), {"il": 0, "gs": 0, "rsi": 0, "gsi": 0, "ngt": UNSET, "pg": False}),
        ("mines", "81002", (3, 12), {"il": 0, "gs": 0, "s": 0}),
    ]
    kinds = ["buildings", "characters", "chests", "collectables", "obstacles", "elements", "specialWorkers",
             "boostersMirror", "mines", "houses"]
    items = {k: [] for k in kinds}
    cells = []
    for n, (kind, design, (x, y), extra) in enumerate(placed):
        rid = str(n + 1)  # runtime ids are texts
        items[kind].append(dict({"d": design, "r": rid}, **extra))
        cells.append({"x": x, "y": y, "r": rid})
    cells.sort(key=lambda c: (c["x"], c["y"]))
    return {"cells": cells, "items": items}


# --- writing ------------------------------------------------------------------------------------

def dump(value, indent=0):
    pad = "  " * indent
    compact = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(compact) + len(pad) <= 118 or not isinstance(value, (dict, list)) or not value:
        return compact
    inner = "  " * (indent + 1)
    if isinstance(value, list):
        return "[\n" + ",\n".join(inner + dump(v, indent + 1) for v in value) + "\n" + pad + "]"
    return "{\n" + ",\n".join(f"{inner}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()) + "\n" + pad + "}"


def generate(assets):
    for rel, value in build().items():
        path = os.path.join(assets, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(dump(value) + "\n")
    print(f"wrote {len(build())} files under {assets}")


# --- checking -----------------------------------------------------------------------------------

def check(assets):
    errors = []

    def load(rel):
        with open(os.path.join(assets, rel), encoding="utf-8") as f:
            return json.load(f)

    c = {}
    for name in os.listdir(os.path.join(assets, "Configs")):
        c[name[:-5]] = load(os.path.join("Configs", name))
    if len(c) != 39:
        errors.append(f"Configs holds {len(c)} files, not 39")
    s = {n: load(os.path.join("Server", n + ".json")) for n in ("NewPlayer", "StartField", "Store", "Ads", "DailyTrack")}

    families = {
        "buildings": c["Buildings"]["Buildings"], "obstacles": c["Obstacles"]["Obstacles"],
        "elements": c["QuestElements"]["questElements"], "chests": c["Chests"]["Chests"],
        "characters": c["Characters"]["Characters"], "collectables": c["Collectables"]["Collectables"],
        "specialWorkers": c["SpecialWorkers"]["Workers"], "boostersMirror": c["BoostersMirrorData"]["Boosters"],
        "mines": c["Mines"]["Mines"], "houses": c["Houses"]["Houses"]}
    item_kind = {}
    items = {}
    for kind, records in families.items():
        for rec in records:
            if rec["ID"] in item_kind:
                errors.append(f"item {rec['ID']} is defined twice")
            item_kind[rec["ID"]] = kind
            items[rec["ID"]] = rec
            if rec.get("ObjectSize") != {"X": 1, "Y": 1}:
                errors.append(f"item {rec['ID']}: ObjectSize is not 1x1")
    rewards = {r["Id"]: r for r in c["GameRewards"]["Rewards"]}
    chains = {t["Id"]: t["ItemIds"] for t in c["ItemTypesData"]["ItemTypes"]}

    def need_item(item, where):
        if item not in items:
            errors.append(f"{where}: item {item!r} does not exist")

    def need_reward(rid, where, optional=False):
        if optional and not rid:
            return
        if rid not in rewards:
            errors.append(f"{where}: reward {rid!r} does not exist")

    for cid, ids in chains.items():
        for n, item in enumerate(ids):
            need_item(item, f"chain {cid}")
            if item in items:
                want = ids[n + 1] if n + 1 < len(ids) else ""
                if items[item]["MergeResultId"] != want:
                    errors.append(f"item {item}: MergeResultId {items[item]['MergeResultId']!r}, chain says {want!r}")
    for item, rec in items.items():
        if rec["MergeResultId"]:
            need_item(rec["MergeResultId"], f"item {item} MergeResultId")

    def check_rules(r, where):
        if "GenerationParams" not in r or "CharacterGenerationParams" not in r:
            errors.append(f"{where}: generation rules lack a list")
            return
        for p in r["GenerationParams"]:
            need_item(p["Id"], where)

    for b in families["buildings"]:
        check_rules(b["ItemsGenerationRules"], f"building {b['ID']}")
    for ch in families["chests"]:
        check_rules(ch["ItemsGenerationRules"], f"chest {ch['ID']}")
    for o in families["obstacles"]:
        for n, st in enumerate(o["ObstacleStates"]):
            check_rules(st["GeneratedItems"], f"obstacle {o['ID']} state {n}")
    for m in families["mines"]:
        for n, st in enumerate(m["States"] + [m["DestroyState"]]):
            check_rules(st["GeneratedItems"], f"mine {m['ID']} state {n}")
    for h in families["houses"]:
        for n, st in enumerate(h["GenerationStages"]):
            check_rules(st["ItemsGenerationRules"], f"house {h['ID']} stage {n}")
    check_rules(c["FirefliesData"]["GenerationRules"], "fireflies")
    for ch in families["characters"]:
        need_item(ch["ConvertItemId"], f"character {ch['ID']} ConvertItemId")
    for co in families["collectables"]:
        need_reward(co["RewardId"], f"collectable {co['ID']}")

    def check_reward_item(it, where):
        if "$type" not in it:
            errors.append(f"{where}: reward item without $type")
            return
        if it["$type"].startswith(reward_type("MapItemReward").split(",")[0]):
            need_item(it["MapItemId"], where)
        if "BonusReward" in it:
            check_reward_item(it["BonusReward"], where + " bonus")
        if it.get("Amount", 0) <= 0:
            errors.append(f"{where}: amount must be positive")

    for rid, r in rewards.items():
        for it in r["RewardsItems"]:
            check_reward_item(it, f"reward {rid}")

    # Map
    cells = {(cl["crd"]["X"], cl["crd"]["Y"]): cl for cl in c["MapData"]["Cells"]}
    locations = {l["ID"]: l for l in c["Locations"]["Locations"]}
    for l in locations.values():
        if l["RequiredObjectToUnlock"]:
            need_item(l["RequiredObjectToUnlock"], f"location {l['ID']}")
    if c["Locations"]["LocationCurrencyId"] not in chains:
        errors.append("LocationCurrencyId is no chain")
    for lid, pos in c["MapData"]["LockIconsPositions"].items():
        if lid not in locations:
            errors.append(f"lock icon of unknown location {lid}")
        if (pos["X"], pos["Y"]) not in cells or cells[(pos["X"], pos["Y"])]["lid"] != lid:
            errors.append(f"lock icon of location {lid} is not on its own cell")
    for xy in [(0, 0), (1, 4), (2, 4), (4, 3), (4, 2), (0, 2), (1, 0), (2, 0)]:
        if xy not in cells or cells[xy]["lid"] != "1" or not cells[xy]["p"]:
            errors.append(f"start-up tutorial cell {xy} is not a playable cell of location 1")
    if "1" not in locations:
        errors.append("location 1 is not configured")

    # Levels
    for info in c["LevelConfiguration"]["LevelInfos"]:
        need_reward(info["RewardsId"], f"level {info['Level']}", optional=info["Level"] == 1)

    # Quests and dialogs
    story_ids = {q["QuestId"] for q in c["StoryQuests"]["Quests"]}
    char_ids = {q["QuestId"] for q in c["CharactersQuests"]["Quests"]}
    dialogs = {d["Id"]: d for d in c["DialogsData"]["DialogsData"]}
    actors = {row["CharacterId"] for row in c["UIPrefabsData"]["DialogWindowPrefabsData"]}

    def check_condition(cond, where):
        if cond is None:
            return
        if "$type" not in cond:
            errors.append(f"{where}: condition without $type")
        for key in ("ItemId", "ItemDesignModelId", "ChestId", "CharacterId"):
            if key in cond:
                need_item(cond[key], where)
        for o in cond.get("ObstacleIds", []):
            need_item(o, where)
        if "RequiredQuestId" in cond and cond["RequiredQuestId"] not in story_ids | char_ids:
            errors.append(f"{where}: quest {cond['RequiredQuestId']} does not exist")

    for q in c["StoryQuests"]["Quests"]:
        where = f"story quest {q['QuestId']}"
        need_reward(q["RewardsId"], where)
        for cond in q["QuestCompletionConditions"]:
            check_condition(cond, where)
        check_condition(q["QuestUnlockCondition"], where)
        for key in ("ReceiveDialogId", "CompleteDialogId"):
            if q[key] and q[key] not in dialogs:
                errors.append(f"{where}: dialog {q[key]} does not exist")
    for q in c["CharactersQuests"]["Quests"]:
        where = f"character quest {q['QuestId']}"
        need_reward(q["RewardsId"], where)
        if item_kind.get(q["CharacterDesignModelId"]) != "characters":
            errors.append(f"{where}: {q['CharacterDesignModelId']} is no character")
        for cond in q["QuestCompletionConditions"]:
            check_condition(cond, where)
        check_condition(q["QuestUnlockCondition"], where)
    for d in dialogs.values():
        acting = {a["ActorId"] for a in d["ActingCharacters"]}
        for a in acting:
            if a not in actors or a not in items:
                errors.append(f"dialog {d['Id']}: actor {a} has no dialog window art or no record")
        for part in d["DialogSequence"]:
            if part["ActorId"] not in acting:
                errors.append(f"dialog {d['Id']}: speaker {part['ActorId']} is not acting")
            if part["ThinkingBubbleItem"]:
                need_item(part["ThinkingBubbleItem"], f"dialog {d['Id']}")
    if "1" not in dialogs:
        errors.append("dialog 1 (start-up tutorial) does not exist")
    for t in c["DailyTasks"]["DailyTasks"]:
        need_reward(t["RewardId"], f"daily task {t['Id']}")
        req = t["RequirementData"]
        for key in ("ChestId", "ObstacleId"):
            if key in req:
                need_item(req[key], f"daily task {t['Id']}")
    if len(c["DailyTasks"]["DailyTasks"]) < 3:
        errors.append("fewer than three daily tasks")

    # Tutorial ids
    for chain_part in (["50001", "50002", "50003"], ["20102", "20103", "20104"]):
        if not any(ids[i:i + 3] == chain_part for ids in chains.values() for i in range(len(ids))):
            errors.append(f"no chain {'->'.join(chain_part)}")
    if item_kind.get("20104") != "buildings" or not items["20104"]["ItemsGenerationRules"]["GenerationParams"]:
        errors.append("20104 is no generating building")

    # Store
    packs = {p["Id"]: p for p in c["StoreData"]["Packs"]}
    for p in packs.values():
        need_reward(p["RewardId"], f"pack {p['Id']}", optional=True)
        if "RewardItem" in p:
            check_reward_item(p["RewardItem"], f"pack {p['Id']}")
    placements = {pl["PlacementId"] for pl in c["AdPlacements"]["Placements"]}
    for p in packs.values():
        if "Placement" in p and p["Placement"] not in placements:
            errors.append(f"pack {p['Id']}: placement {p['Placement']} is not configured")

    def kind_of(p):
        return p.get("$type", "StorePack").split(",")[0].split(".")[-1]

    store = s["Store"]

    def need_pack(pid, kinds, where):
        if pid not in packs:
            errors.append(f"{where}: pack {pid} does not exist")
        elif kind_of(packs[pid]) not in kinds:
            errors.append(f"{where}: pack {pid} is a {kind_of(packs[pid])}")

    for pid in store["energy"]["defaultPacks"]:
        need_pack(pid, {"StorePack"}, "energy store")
    need_pack(store["energy"]["lastMoneyPack"]["id"], {"RewardlessPurchasePack"}, "last-money pack")
    need_pack(store["energy"]["adsPack"]["id"], {"AdPurchasePack"}, "ads pack")
    need_pack(store["energy"]["energyBonusPack"], {"EnergyBonusShopPackData"}, "energy bonus pack")
    for pid in store["soft"]["defaultPacks"]:
        need_pack(pid, {"StorePack", "ComingSoonPack"}, "soft store")
    for pid in store["hard"]["defaultPacks"]:
        need_pack(pid, {"InAppPurchasePack", "ComingSoonPack", "OfferPack"}, "hard store")
    for entry in store["market"]["specials"] + store["market"]["buildings"]:
        need_pack(entry["id"], {"MarketPurchasePack"}, "market")
    for e in c["EnergyBonus"]["EnergyBonusRewards"]:
        need_reward(e["RewardId"], f"energy bonus {e['Id']}")
    for rid in s["Ads"]["firefliesRewards"]:
        need_reward(rid, "fireflies ad pool")
    for pid in s["Ads"]["placements"]:
        if pid not in placements:
            errors.append(f"ads: placement {pid} is not configured")
    for rid in s["DailyTrack"]["days"]:
        need_reward(rid, "daily track")
    offers = load("Server/TitleOnly/Offers.json")
    for o in offers["Offers"]:
        need_reward(o["rewardId"], f"offer {o['id']}")
    for o in offers["ItemPromoOffers"]:
        need_item(o["id"], "item promo offer")
    d = c["DiscoveriesRewardData"]
    need_reward(d["DefaultRewardData"]["RewardId"], "discoveries default")
    for e in d["DiscoveriesRewardData"]:
        need_item(e["Id"], "discoveries")
        need_reward(e["RewardId"], f"discoveries {e['Id']}")
    for e in c["MidasTouchData"]["ConversionsData"]:
        need_item(e["MapItemId"], "midas")
        need_reward(e["RewardId"], f"midas {e['MapItemId']}")
    for e in c["ItemsGenerationConfiguration"]["ItemsGenerationRules"]:
        need_item(e["Id"], "generation unlock levels")
    for e in c["VfxData"]["MergeVfxTypeData"]:
        if e["ItemTypeId"] not in chains:
            errors.append(f"vfx: chain {e['ItemTypeId']} does not exist")
    langs = c["LanguagesConfiguration"]["Languages"]
    if sum(1 for l in langs if l["Default"]) != 1:
        errors.append("languages: not exactly one default")

    # Start field
    sf = s["StartField"]
    seen = set()
    for cl in sf["cells"]:
        xy = (cl["x"], cl["y"])
        if xy not in cells or not cells[xy]["p"]:
            errors.append(f"start field cell {xy} is not a playable map cell")
        if xy in seen:
            errors.append(f"start field cell {xy} twice")
        seen.add(xy)
    for kind, entries in sf["items"].items():
        for e in entries:
            if item_kind.get(e["d"]) != kind:
                errors.append(f"start field: {e['d']} is not one of the {kind}")

    for e in errors:
        print("broken:", e)
    print(f"{len(errors)} broken reference(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    mode = sys.argv[1] if len(sys.argv) > 1 else "check"
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    assets = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else here)
    if mode == "generate":
        generate(assets)
        sys.exit(check(assets))
    sys.exit(check(assets))
